"""The menu scene's interface: main panel, level grid and music settings.

Layer units are those of a 1280 x 720 reference screen, scaled with the screen size half by
width and half by height: on a 4:3 tablet (2048 x 1536) the layer is about 1108 x 831 units, so
everything sits against the corner or edge it belongs to and the middle keeps clear for the
vehicle on show.
"""

from framework_panels import layer
from scenelib import srgb, image, rect, text, ui

WHITE = srgb(1, 1, 1, 1)
INK = srgb(0.08, 0.08, 0.12, 0.85)
ORANGE = srgb(0.96, 0.55, 0.12, 1)
GREEN = srgb(0.24, 0.7, 0.32, 1)
BLUE = srgb(0.2, 0.5, 0.88, 1)
GREY = srgb(0.36, 0.38, 0.44, 1)
RED = srgb(0.86, 0.22, 0.2, 1)
GOLD = srgb(1, 0.84, 0.25, 1)


def _darker(color, k=0.55):
    return tuple(round(c * k, 3) for c in color[:3]) + (1,)


def _lighter(color, k=0.35):
    return tuple(round(c + (1 - c) * k, 3) for c in color[:3]) + (1,)


def button(name, layout, color, caption, size, on_click, ident=None, active=None, extra=(),
           components=()):
    """A framed button with a caption; `extra` children come between the face and the caption."""
    shine = ui('Shine', {'class': 'RectLayout',
                         'fields': {'anchorMin': [0, 1], 'anchorMax': [1, 1], 'pivot': [0.5, 1],
                                    'anchoredPosition': [0, -6], 'sizeDelta': [-12, 10]}},
               image(_lighter(color)))
    children = [ui('Face', rect(stretch=True, size=(-12, -12)), image(color)), shine]
    children += list(extra)
    children.append(ui('Caption', rect(stretch=True), text(caption, size, outline=INK)))
    return ui(name, layout, image(_darker(color)),
              {'class': 'Button', 'fields': {'onClick': on_click}}, *components,
              children=children, ident=ident, active=active)


def bind(target, method, argument=None):
    b = {'target': target, 'method': method}
    if argument is not None:
        b['argument'] = argument
    return b


def video_mark(name='VideoIcon', ident=None, active=None, x=-130):
    """A small red film-screen with a white play triangle, at the left end of a button."""
    return ui(name, rect(anchor=(0.5, 0.5), pos=(x, 0), size=(62, 46)), image(srgb(1, 1, 1, 1)),
              children=[ui('Screen', rect(stretch=True, size=(-8, -8)), image(RED)),
                        ui('Play', rect(stretch=True), text('▶', 26, WHITE, bold=False))],
              ident=ident, active=active)


def _main_panel():
    carousel = bind('manager', 'PrevCar'), bind('manager', 'NextCar')
    show_icon = bind('videoIconManager', 'ShowVideoIcon', True)
    return ui('MainMenuPanel', rect(stretch=True), {'class': 'ActiveSwitch'}, ident='mainMenuPanel',
              children=[
                  ui('Title', rect(anchor=(0.5, 1), pos=(0, -22), size=(560, 110)),
                     text('货车运输大师', 72, GOLD, outline=srgb(0.35, 0.12, 0.02, 1))),
                  ui('Subtitle', rect(anchor=(0.5, 1), pos=(0, -122), size=(560, 44)),
                     text('挑选爱车，把货物安全送到终点', 28, WHITE, outline=INK)),
                  button('PrevCarButton', rect(anchor=(0, 0.5), pos=(28, 0), size=(110, 150)),
                         GREY, '<', 72, [carousel[0], show_icon]),
                  button('NextCarButton', rect(anchor=(1, 0.5), pos=(-28, 0), size=(110, 150)),
                         GREY, '>', 72, [carousel[1], show_icon]),
                  button('ADUnlockBtn', rect(anchor=(0.5, 0), pos=(0, 160), size=(380, 92)),
                         ORANGE, '    看视频解锁', 40, [bind('manager', 'OnADUnlockBtnClick')],
                         ident='unlockButton', active=False,
                         extra=[video_mark(ident='unlockVideoIcon', x=-128)]),
                  # The video-icon hook of the reward controls: its icon is the unlock button's
                  # mark, which the carousel's steps show when they bring a locked vehicle up.
                  ui('QK_PlayVideoIconManager', rect(size=(0, 0)),
                     {'class': 'PlayVideoIcon', 'fields': {'_chi': 'unlockVideoIcon'}},
                     ident='videoIconManager'),
                  button('SelectCarButton', rect(anchor=(0.5, 0), pos=(0, 44), size=(380, 104)),
                         GREEN, '选择车辆', 46,
                         [bind('manager', 'SelectVehicle'), bind('levelsPanel', 'SetActive', True),
                          bind('mainMenuPanel', 'SetActive', False)]),
                  button('MoreButton', rect(anchor=(0, 1), pos=(20, -20), size=(200, 80)),
                         BLUE, '更多游戏', 38, [bind('manager', 'ShowMore')]),
              ])


def lock_mark():
    """A padlock drawn with rectangles: shackle above, body below, key hole."""
    metal = srgb(0.85, 0.86, 0.9, 1)
    return ui('Lock', rect(anchor=(0.5, 0.5), pos=(0, 8), size=(64, 76)), active=False,
              children=[ui('ShackleLeft', rect(anchor=(0, 1), pos=(8, 0), size=(10, 40)),
                           image(metal)),
                        ui('ShackleRight', rect(anchor=(1, 1), pos=(-8, 0), size=(10, 40)),
                           image(metal)),
                        ui('ShackleTop', rect(anchor=(0.5, 1), pos=(0, 0), size=(48, 10)),
                           image(metal)),
                        ui('Body', rect(anchor=(0.5, 0), pos=(0, 0), size=(64, 44)),
                           image(GOLD)),
                        ui('KeyHole', rect(anchor=(0.5, 0), pos=(0, 12), size=(10, 20)),
                           image(INK))])


def level_button(n, x):
    number = ui('Number', rect(anchor=(0.5, 0.5), pos=(0, 10), size=(200, 100)),
                text(str(n), 80, WHITE, outline=INK))
    lock = lock_mark()
    lock['id'] = f'level{n}Lock'
    number['id'] = f'level{n}Number'
    return button(f'Level{n}', rect(pos=(x, 10), size=(220, 220)), BLUE, f'第{n}关', 34,
                  [bind('loadingLabel', 'SetActive', True), bind('manager', 'LevelSelction', n)],
                  ident=f'level{n}', extra=[number, lock],
                  components=[{'class': 'InteractableLook',
                               'fields': {'whenInteractable': f'level{n}Number',
                                          'whenNotInteractable': f'level{n}Lock'}}])


def _caption_low(obj):
    """Moves a level button's caption to its lower edge, under the number or the lock."""
    caption = obj['children'][-1]
    caption['components'][0] = rect(anchor=(0.5, 0), pos=(0, 14), size=(200, 44))
    return obj


def _levels_panel():
    return ui('LevelsPanel', rect(stretch=True), image(srgb(0.04, 0.06, 0.12, 0.72)),
              {'class': 'ActiveSwitch'}, ident='levelsPanel', active=False,
              children=[
                  ui('Title', rect(anchor=(0.5, 1), pos=(0, -40), size=(600, 100)),
                     text('选择关卡', 64, GOLD, outline=srgb(0.35, 0.12, 0.02, 1))),
                  _caption_low(level_button(1, -270)),
                  _caption_low(level_button(2, 0)),
                  _caption_low(level_button(3, 270)),
                  ui('Hint', rect(anchor=(0.5, 0.5), pos=(0, -150), size=(800, 44)),
                     text('完成前一关即可解锁下一关', 28, srgb(0.85, 0.88, 0.95, 1), bold=False)),
                  button('BackButton', rect(anchor=(0, 1), pos=(20, -20), size=(170, 80)),
                         GREY, '返回', 38, [bind('mainMenuPanel', 'SetActive', True),
                                          bind('levelsPanel', 'SetActive', False)]),
                  ui('LoadingLabel', rect(anchor=(0.5, 0), pos=(0, 60), size=(700, 90)),
                     text('正在载入关卡……', 44, WHITE, outline=INK),
                     {'class': 'ActiveSwitch'}, ident='loadingLabel', active=False),
              ])


def _settings():
    """Music on/off and the volume step, top right, over both panels."""
    # The gold 开 mark lies over the grey 关 mark and follows the switch: with the music off
    # it hides and 关 shows.
    off_mark = ui('Off', rect(anchor=(1, 0.5), pos=(-10, 0), size=(44, 30)),
                  image(srgb(0.62, 0.62, 0.65, 1)),
                  children=[ui('Text', rect(stretch=True), text('关', 22, INK))])
    on_mark = ui('On', rect(anchor=(1, 0.5), pos=(-10, 0), size=(44, 30)), image(GOLD),
                 {'class': 'ActiveSwitch'},
                 children=[ui('Text', rect(stretch=True), text('开', 22, INK))],
                 ident='musicOnMark')
    # The green face lies over a grey one and follows the switch as the 开 mark does.
    switch = ui('MusicSwitch', rect(anchor=(1, 1), pos=(-30, -28), size=(150, 56)),
                image(_darker(GREEN)),
                {'class': 'Toggle',
                 'fields': {'isOn': True,
                            'onValueChanged': [bind('musicOnMark', 'SetActive'),
                                               bind('musicOnFace', 'SetActive')]}},
                ident='musicSwitch',
                children=[ui('OffFace', rect(stretch=True, size=(-8, -8)),
                             image(srgb(0.36, 0.37, 0.4, 1))),
                          ui('Face', rect(stretch=True, size=(-8, -8)), image(GREEN),
                             {'class': 'ActiveSwitch'}, ident='musicOnFace'),
                          ui('Caption', rect(anchor=(0, 0.5), pos=(14, 0), size=(80, 50)),
                             text('音乐', 30, WHITE, align='MiddleLeft', outline=INK)),
                          off_mark, on_mark])
    slider = ui('VolumeSlider', rect(anchor=(1, 1), pos=(-30, -104), size=(240, 28)),
                image(srgb(0.16, 0.17, 0.2, 0.9)),
                {'class': 'Slider', 'fields': {'minValue': 0, 'maxValue': 10, 'value': 6,
                                               'wholeNumbers': True}},
                {'class': 'SliderFill', 'fields': {'fill': 'volumeFill', 'handle': 'volumeHandle'}},
                ident='volumeSlider',
                children=[ui('Fill', rect(stretch=True), image(GOLD), ident='volumeFill'),
                          ui('Handle', rect(size=(22, 40)), image(WHITE),
                             children=[ui('Grip', rect(stretch=True, size=(-8, -8)), image(GOLD))],
                             ident='volumeHandle')])
    label = ui('VolumeLabel', rect(anchor=(1, 1), pos=(-30, -138), size=(240, 36)),
               text('音量：6', 28, WHITE, align='MiddleRight', outline=INK), ident='volumeLabel')
    backdrop = ui('Backdrop', rect(anchor=(1, 1), pos=(-16, -16), size=(270, 166)),
                  image(srgb(0.05, 0.07, 0.12, 0.55)))
    return layer('SettingsCanvas', 1, children=[
        {'name': 'MusicSetting',
         'components': [{'class': 'QK_MusicSetting',
                         'fields': {'_BGMController': 'musicSwitch', '_volumeValue': 'volumeLabel',
                                    '_volumeSlider': 'volumeSlider'}}]},
        backdrop, switch, slider, label])


def objects():
    return [layer('MenuCanvas', 0, children=[_main_panel(), _levels_panel()]), _settings()]
