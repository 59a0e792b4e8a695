"""The publisher framework placed in the gameplay scene: the timed reminder, a banner under the
top row of buttons that comes 60 s into a level and every 48 s after, its confirm button
counting 3, 2, 1 before it takes a press. It does not stop the game and leaves the driving
controls and the panels free. (The limiter, the tip manager and the music come from the menu,
the first scene of a run, and stay for the whole run.)"""

from framework_panels import INK, layer, plain_button
from scenelib import srgb, image, rect, text, ui

REMINDER = '健康游戏忠告：适度游戏益脑，沉迷游戏伤身。请合理安排时间，注意休息。'


def objects():
    banner = ui('Panel', rect(anchor=(0.5, 1), pos=(0, -128), size=(600, 110)),
                image(srgb(0.9, 0.55, 0.12, 1)),
                children=[ui('Paper', rect(stretch=True, size=(-8, -8)),
                             image(srgb(0.97, 0.96, 0.92, 0.96))),
                          ui('Message', rect(anchor=(0, 0.5), pos=(22, 0), size=(400, 90)),
                             text(REMINDER, 24, INK, align='MiddleLeft', bold=False)),
                          plain_button('Confirm', rect(anchor=(1, 0.5), pos=(-18, 0),
                                                       size=(136, 66)),
                                       '确认', srgb(0.24, 0.66, 0.32, 1), size=34,
                                       ident='reminderConfirm')])
    return [layer('Reminder', 20, components=[{'class': 'TipTimer',
                                                'fields': {'Confirm_btn': 'reminderConfirm'}}],
                  children=[banner])]
