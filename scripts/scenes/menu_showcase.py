"""The menu scene's camera and the vehicle showcase."""


def objects():
    return [{'id': 'mainCamera',
             'name': 'Main Camera',
             'tag': 'MainCamera',
             'transform': {'position': [0, 2.5, -7], 'rotation': [12, 0, 0]},
             'components': [{'class': 'Camera'}]},
            {'name': 'Showcase',
             'tag': 'Player',
             'children': [{'name': 'Turntable'},
                          {'id': 'car0', 'name': 'Truck0', 'transform': {'position': [0, 0.3, 0]}},
                          {'id': 'car1',
                           'name': 'Truck1',
                           'active': False,
                           'transform': {'position': [0, 0.3, 0]}},
                          {'id': 'car2',
                           'name': 'Truck2',
                           'active': False,
                           'transform': {'position': [0, 0.3, 0]}}]}]
