"""The publisher framework placed in the menu scene, the first scene of a run: music and ads,
the minors' play-time limiter with its two blocking panels, the health tip and pause panels, and
the service entries (e-mail label, more games, privacy policy) in the lower left corner.

The limiter, the tip manager, the music player and the ad manager are made once, here, and kept
for the whole run; the copies met on each return to the menu remove themselves. The limiter's
object name is the one the host answers the real-name check to ("Anti_addiction").
"""

from framework_panels import INK, card, layer, plain_button
from scenelib import srgb, image, rect, text, ui

# The service e-mail line: light on the dark band under it, with a dark edge, so it reads on any
# backdrop (the component's own set-up, for a line the scene does not give, is grey on white).
MAIL_LIGHT = srgb(0.9, 0.92, 0.95, 1)
MAIL_EDGE = [0.04, 0.05, 0.07, 1]
EXIT_RED = srgb(0.82, 0.22, 0.2, 1)
OK_GREEN = srgb(0.24, 0.66, 0.32, 1)

NOT_REAL_NAME = ('根据国家相关规定，游戏用户需完成实名认证后方可进入游戏。'
                 '您尚未完成实名认证，暂时无法进行游戏。')
NOT_ADULT = ('根据国家新闻出版署相关规定，未成年人仅可在周五、周六、周日及1月1日、10月1日至8日的'
             '20时至21时进行游戏。当前不在可游戏时段，请合理安排时间，注意休息。')


def _exit_button():
    return plain_button('ExitButton', rect(anchor=(0.5, 0), pos=(0, 40), size=(260, 84)),
                        '退出游戏', EXIT_RED, [{'target': 'limiter', 'method': 'UnityExit'}],
                        size=38)


def _limiter():
    return layer('Anti_addiction', 32000, ident='limiter',
                 components=[{'class': 'Anti_addiction',
                              'fields': {'notRealNamePanel': 'notRealNamePanel',
                                         'notAdultPanel': 'notAdultPanel'}}],
                 children=[card('NotRealNamePanel', '实名认证提示', NOT_REAL_NAME,
                                extra=[_exit_button()], ident='notRealNamePanel'),
                           card('NotAdultPanel', '防沉迷提示', NOT_ADULT,
                                extra=[_exit_button()], ident='notAdultPanel')])


def _tips():
    """Tip panel (text, 好的) and pause panel (继续游戏) of the framework, as its default layout
    places them, dressed; the health tip comes every 10 minutes, the first after 15."""
    tip = ui('TipPanel', rect(size=(800, 600)), image(srgb(0.9, 0.55, 0.12, 1)), ident='tipPanel',
             active=False,
             children=[ui('Paper', rect(stretch=True, size=(-14, -14)), image(srgb(0.97, 0.96, 0.92, 1))),
                       ui('Text', rect(pos=(0, 50), size=(600, 300)),
                          text('健康游戏提醒：请合理安排游戏时间。', 45, INK,
                               verticalOverflow='Overflow'),
                          ident='tipText'),
                       plain_button('Button', rect(anchor=(0.5, 0), pos=(0, 63), size=(225, 75),
                                                   pivot=(0.5, 0)), '好的', OK_GREEN, size=40)])
    pause = ui('QK_PausePanel', rect(stretch=True), image(srgb(0.03, 0.05, 0.1, 0.82)),
               {'class': 'QK_PausePanelController'}, ident='pausePanel', active=False,
               children=[ui('Title', rect(pos=(0, 120), size=(800, 100)),
                            text('休息一下', 64, srgb(1, 0.84, 0.25, 1),
                                 ), ),
                         ui('Message', rect(pos=(0, 30), size=(800, 60)),
                            text('游戏已暂停，准备好了就继续吧', 32, srgb(1, 1, 1, 1), bold=False)),
                         plain_button('Button', rect(anchor=(0.5, 0), pos=(0, 350), size=(225, 75),
                                                     pivot=(0.5, 0.5)), '继续游戏', OK_GREEN,
                                      size=40)])
    return layer('QK_PausePanelManager', 32767,
                 components=[{'class': 'QK_PausePanelManager',
                              'fields': {'定时提示': True, 'TipDelay': 600,
                                         'TipPanel': 'tipPanel', 'TipPanelText': 'tipText',
                                         'PausePanel': 'pausePanel'}}],
                 children=[tip, pause])


def _service_entries():
    """Lower left: privacy policy and more games above the customer-service mail line."""
    email = ui('EmailLine', {'class': 'RectLayout',
                             'fields': {'anchorMin': [0, 0], 'anchorMax': [1, 0], 'pivot': [0, 0],
                                        'anchoredPosition': [16, 4], 'sizeDelta': [-32, 30]}},
               image(srgb(0.05, 0.07, 0.12, 0.45)),
               children=[ui('QK_EmailManager',
                            rect(anchor=(0, 1), pos=(5, -5), size=(0, 0)),
                            {'class': 'Button'},
                            {'class': 'EmailManager',
                             'fields': {'EmailNum': 'emailText', 'TestValue': '1234567890'}},
                            children=[ui('Text', rect(anchor=(0, 1), size=(400, 24)),
                                         text('客服邮箱：1234567890@service.example.com', 20,
                                              MAIL_LIGHT, align='UpperLeft',
                                              horizontalOverflow='Overflow',
                                              verticalOverflow='Overflow'),
                                         {'class': 'Outline',
                                          'fields': {'color': MAIL_EDGE, 'offset': [2, 2]}},
                                         ident='emailText')])])
    blue = srgb(0.2, 0.5, 0.88, 0.92)
    more = plain_button('QK_MoreGameManager', rect(anchor=(0, 0), pos=(20, 44), size=(160, 58)),
                        '更多精彩', blue, size=30)
    more['components'].append({'class': 'MoreGameManager', 'fields': {'TestValue': '1'}})
    policy = plain_button('QK_PolicyManager', rect(anchor=(0, 0), pos=(192, 44), size=(160, 58)),
                          '隐私政策', srgb(0.36, 0.38, 0.44, 0.92), size=30)
    policy['components'].append({'class': 'PolicyManager', 'fields': {'TestValue': '1'}})
    return layer('ServiceCanvas', 2, children=[email, more, policy])


def objects():
    return [{'name': 'QK_BGM Manager',
             'components': [{'class': 'AudioSource',
                             'fields': {'loop': True, 'volume': 0.6, 'ignoreGlobalPause': True}},
                            {'class': 'QK_BgmManager', 'fields': {'_backGroundMusic': 'QK_BGM'}}]},
            {'name': 'QK_ADManager',
             'transform': {'position': [0, 0, 0], 'rotation': [0, 0, 0], 'scale': [1, 1, 1]},
             'components': [{'class': 'QKADManager'}, {'class': 'ShowADManager'}]},
            _service_entries(), _limiter(), _tips()]
