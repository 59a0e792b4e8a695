"""The menu scene's camera and the vehicle showcase."""

import menu_stage


def objects():
    return [{'id': 'mainCamera',
             'name': 'Main Camera',
             'tag': 'MainCamera',
             'transform': {'position': [0, 3.4, -10.5], 'rotation': [14, 0, 0]},
             'components': [{'class': 'Camera', 'fields': {'fieldOfView': 50}}]},
            {'name': 'Showcase',
             'tag': 'Player',
             'children': [menu_stage.turntable(),
                          {'id': 'car0', 'name': 'Truck0', 'transform': {'position': [0, 0.3, 0]}},
                          {'id': 'car1',
                           'name': 'Truck1',
                           'active': False,
                           'transform': {'position': [0, 0.3, 0]}},
                          {'id': 'car2',
                           'name': 'Truck2',
                           'active': False,
                           'transform': {'position': [0, 0.3, 0]}}]}]
