"""The gameplay scene's interface: the gameplay panel (pause, more games and the driving
controls), the water drops, the loading notice, and the pause, complete and fail panels.

One layer scaled from 1280 x 720 (half by width, half by height), so the layout keeps its
proportions on a 16:9 phone and fits a 4:3 tablet (2048 x 1536 gives a layer of about
1109 x 831 units). Sizes and positions below are layer units, y upwards.
"""

WHITE = [1, 1, 1, 1]
SHADOW = [0, 0, 0, 0.35]
# Linear colours: the screen shows them brighter (sRGB), so they are written darker than they look.
GREEN = [0.02, 0.4, 0.08, 1]
BLUE = [0.03, 0.2, 0.62, 1]
GREY = [0.14, 0.15, 0.19, 1]
ORANGE = [0.92, 0.33, 0.02, 1]
RED = [0.6, 0.04, 0.02, 1]


# Builders ---------------------------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pivot=None, position=(0, 0), size=(100, 100)):
    """A RectLayout anchored at one point of its parent."""
    return {'class': 'RectLayout',
            'fields': {'anchorMin': list(anchor), 'anchorMax': list(anchor),
                       'pivot': list(pivot if pivot is not None else anchor),
                       'anchoredPosition': list(position), 'sizeDelta': list(size)}}


def stretch():
    """A RectLayout covering its parent."""
    return {'class': 'RectLayout',
            'fields': {'anchorMin': [0, 0], 'anchorMax': [1, 1], 'sizeDelta': [0, 0]}}


def image(color, catches=True):
    fields = {'color': color}
    if not catches:
        fields['raycastTarget'] = False
    return {'class': 'Image', 'fields': fields}


def label(text, size, color=WHITE, bold=True, alignment='MiddleCenter'):
    return {'class': 'TextLabel',
            'fields': {'text': text, 'fontSize': size, 'bold': bold, 'color': color,
                       'alignment': alignment}}


def outline(color=SHADOW, offset=(0, -6)):
    return {'class': 'Outline', 'fields': {'color': color, 'offset': list(offset)}}


def caption(text, size=40):
    """A button's caption, covering the button."""
    return {'name': 'Caption', 'components': [stretch(), label(text, size)]}


def button(name, layout, color, text, on_click, ident=None, extra=(), text_size=40):
    """A raised button: a coloured face with a shadow under it and a bold white caption."""
    obj = {'name': name,
           'components': [layout, image(color), outline(),
                          {'class': 'Button', 'fields': {'onClick': on_click}}, *extra],
           'children': [caption(text, text_size)]}
    if ident:
        obj = {'id': ident, **obj}
    return obj


def call(target, method, argument=None):
    binding = {'target': target, 'method': method}
    if argument is not None:
        binding['argument'] = argument
    return binding


def lock(*buttons):
    """Bindings that make each of the panel's buttons non-interactable (one press leaves)."""
    return [call(b, 'SetInteractable', False) for b in buttons]


# The gameplay panel -----------------------------------------------------------------------------

# Driving controls: a steering pair at the bottom left for the left thumb, the pedals at the bottom
# right for the right thumb (accelerator outermost and tallest). Translucent, so the road shows
# through; brighter while held.
PAD = 160          # a steering button or the brake, square
PEDAL = (160, 220)  # the accelerator
MARGIN = 36        # from the screen's edges
GAP = 24           # between two buttons of a cluster
HELD = [1.6, 1.6, 1.6, 1.45]


def rim(color, thickness):
    """Four bars along the inside of the parent's edges: a border drawn over it."""
    bars = [('Top', (0, 1), (0, 1), (1, 1), (0, thickness)),
            ('Bottom', (0, 0), (0, 0), (1, 0), (0, thickness)),
            ('LeftEdge', (0, 0), (0, 0), (0, 1), (thickness, 0)),
            ('RightEdge', (1, 0), (1, 0), (1, 1), (thickness, 0))]
    return [{'name': name,
             'components': [{'class': 'RectLayout',
                             'fields': {'anchorMin': list(lo), 'anchorMax': list(hi),
                                        'pivot': list(pivot), 'sizeDelta': list(size)}},
                            image(color, catches=False)]}
            for name, pivot, lo, hi, size in bars]


def hold_button(name, key, corner, position, size, color, glyph, text):
    """A driving control holding `key` while touched: a big glyph over a small caption, in a
    light rim."""
    return {'name': name,
            'components': [rect(anchor=corner, position=position, size=size),
                           image(color),
                           {'class': 'HoldButton', 'fields': {'key': key, 'heldTint': HELD}}],
            'children': [{'name': 'Glyph',
                          'components': [rect(anchor=(0.5, 1), position=(0, -8),
                                              size=(size[0], size[1] - 52)),
                                         label(glyph, 100, bold=False)]},
                         {'name': 'Caption',
                          'components': [rect(anchor=(0.5, 0), position=(0, 10),
                                              size=(size[0], 40)),
                                         label(text, 28)]},
                         *rim([1, 1, 1, 0.55], 4)]}


def driving_controls():
    steer = [0.01, 0.02, 0.05, 0.55]
    right_x = -MARGIN - PEDAL[0] - GAP
    return {'name': 'DrivingControls',
            'components': [stretch()],
            'children': [
                hold_button('SteerLeftButton', 'Left', (0, 0), (MARGIN, MARGIN), (PAD, PAD),
                            steer, '◀', '左转'),
                hold_button('SteerRightButton', 'Right', (0, 0), (MARGIN + PAD + GAP, MARGIN),
                            (PAD, PAD), steer, '▶', '右转'),
                hold_button('BrakeButton', 'Down', (1, 0), (right_x, MARGIN), (PAD, PAD),
                            [0.45, 0.03, 0.02, 0.7], '▼', '刹车/倒车'),
                hold_button('AccelerateButton', 'Up', (1, 0), (-MARGIN, MARGIN), PEDAL,
                            [0.02, 0.3, 0.06, 0.7], '▲', '油门'),
            ]}


def gameplay_panel():
    return {'id': 'gameplayPanel',
            'name': 'GameplayPanel',
            'active': True,
            'components': [stretch(), {'class': 'ActiveSwitch'}],
            'children': [
                button('PauseButton', rect(anchor=(1, 1), position=(-24, -24), size=(140, 90)),
                       [0.08, 0.1, 0.16, 1], '暂停',
                       [call('manager', 'Resume'), call('manager', 'Pause'),
                        call('pausePanel', 'SetActive', True)]),
                button('MoreGameButton', rect(anchor=(0, 1), position=(24, -24), size=(220, 90)),
                       ORANGE, '更多游戏', [], extra=[{'class': 'MoreGame'}]),
                driving_controls(),
            ]}


# Water drops and the loading notice --------------------------------------------------------------

# Where the drops sit, as fractions of the screen (x from the left, y from the bottom), and their
# sizes: spread so that each part of the screen gets some, whatever its shape.
DROPS = [(0.08, 0.82, 90), (0.22, 0.58, 60), (0.31, 0.9, 48), (0.42, 0.7, 110), (0.55, 0.86, 56),
         (0.63, 0.52, 72), (0.76, 0.78, 96), (0.9, 0.62, 64), (0.14, 0.34, 70), (0.36, 0.44, 44),
         (0.5, 0.3, 84), (0.7, 0.24, 52), (0.86, 0.4, 100), (0.95, 0.9, 40), (0.03, 0.55, 50)]


def water_drops():
    drops = [{'name': 'Drop',
              'components': [rect(anchor=(x, y), pivot=(0.5, 0.5), size=(size * 1.2, size * 1.4)),
                             label('●', size, color=[0.82, 0.92, 1, 0.42], bold=False),
                             outline([1, 1, 1, 0.35], (-size / 12, size / 12))]}
             for x, y, size in DROPS]
    return {'id': 'waterDrops',
            'name': 'WaterDrops',
            'active': False,
            'components': [stretch(), image([0.7, 0.84, 1, 0.22], catches=False)],
            'children': drops}


def loading_notice():
    return {'id': 'loadLuggagePanel',
            'name': 'LoadLuggagePanel',
            'active': False,
            'components': [rect(position=(0, 200), size=(640, 100)),
                           image([0.05, 0.07, 0.12, 0.72], catches=False),
                           label('正在装货，请稍候……', 44),
                           outline([0, 0, 0, 0.5], (0, -4))]}


# Panels ------------------------------------------------------------------------------------------

CARD = (560, 520)  # the panel's card, centred
HEADER = 110       # its coloured band, with the title on it
TOP = CARD[1] / 2  # the card's top edge
ROW = 105          # from one button to the next


def panel(ident, name, accent, title, message, buttons, extra=()):
    """A full-screen dimmed backdrop (it takes the presses meant for what lies under it) with a
    card: a coloured header holding the title, a message line, and the panel's buttons."""
    card = {'name': 'Card',
            'components': [rect(size=CARD), image([0.97, 0.96, 0.93, 1], catches=False),
                           outline([0, 0, 0, 0.4], (0, -10))],
            'children': [{'name': 'Header',
                          'components': [rect(anchor=(0.5, 1), size=(CARD[0], HEADER)),
                                         image(accent, catches=False)]}]}
    return {'id': ident,
            'name': name,
            'active': False,
            'components': [stretch(), image([0, 0, 0, 0.6]), {'class': 'ActiveSwitch'}],
            'children': [
                card,
                {'name': 'Title',
                 'components': [rect(position=(0, TOP - HEADER / 2), size=(CARD[0], HEADER)),
                                label(title, 64), outline([0, 0, 0, 0.3], (0, -4))]},
                {'name': 'Message',
                 'components': [rect(position=(0, TOP - HEADER - 42), size=(CARD[0] - 40, 50)),
                                label(message, 32, color=[0.2, 0.2, 0.24, 1])]},
                *extra,
                *buttons]}


def panel_button(ident, name, row, color, text, on_click, first=TOP - 235):
    """The panel's button in row 0, 1, 2 from the top of its list."""
    return button(name, rect(position=(0, first - row * ROW), size=(340, 90)), color, text,
                  on_click, ident=ident)


def pause_panel():
    leave = lock('pauseResume', 'pauseRestart', 'pauseHome')
    return panel('pausePanel', 'PausePanel', BLUE, '暂停', '休息一下，准备好了再出发', [
        panel_button('pauseResume', 'ResumeButton', 0, GREEN, '继续游戏',
                     [call('manager', 'Resume'), call('pausePanel', 'SetActive', False)]),
        panel_button('pauseRestart', 'RestartButton', 1, BLUE, '重新开始',
                     [call('manager', 'Restart')]),
        panel_button('pauseHome', 'HomeButton', 2, GREY, '返回菜单',
                     [call('manager', 'Home'), *leave]),
    ])


def complete_panel():
    leave = lock('completeNext', 'completeHome')
    stars = {'name': 'Stars',
             'components': [rect(position=(0, TOP - 245), size=(CARD[0], 90)),
                            label('★★★', 80, color=[1, 0.62, 0.02, 1], bold=False),
                            outline([0.5, 0.2, 0, 0.5], (0, -4))]}
    return panel('completePanel', 'CompletePanel', ORANGE, '恭喜过关', '货物安全送达，干得漂亮！', [
        panel_button('completeNext', 'NextButton', 1, GREEN, '下一关',
                     [call('manager', 'Next'), *leave]),
        panel_button('completeHome', 'HomeButton', 2, GREY, '返回菜单',
                     [call('manager', 'Home'), *leave]),
    ], extra=[stars])


def fail_panel():
    leave = lock('failContinue', 'failRestart', 'failHome')
    return panel('failPanel', 'FailPanel', RED, '任务失败', '别灰心，再试一次吧！', [
        panel_button('failContinue', 'ContinueButton', 0, GREEN, '继续',
                     [call('manager', 'Continue'), call('manager', 'Resume'),
                      call('failPanel', 'SetActive', False),
                      call('gameplayPanel', 'SetActive', True)]),
        panel_button('failRestart', 'RestartButton', 1, BLUE, '重新开始',
                     [call('manager', 'Restart')]),
        panel_button('failHome', 'HomeButton', 2, GREY, '返回菜单',
                     [call('manager', 'Home'), *leave]),
    ])


def objects():
    return [{'name': 'GameCanvas',
             'components': [{'class': 'RectLayout'},
                            {'class': 'InterfaceLayer',
                             'fields': {'drawOrder': 0,
                                        'scaleMode': 'ScaleWithScreenSize',
                                        'referenceResolution': [1280, 720],
                                        'matchWidthOrHeight': 0.5}}],
             'children': [gameplay_panel(), water_drops(), loading_notice(), pause_panel(),
                          complete_panel(), fail_panel()]}]
