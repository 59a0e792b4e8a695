"""The menu scene's camera and the vehicle showcase."""

import menu_stage
import vehicle_looks


def _truck(index):
    """A carousel entry: vehicle `index` as vehicle_looks builds it, wheels on the turntable's top."""
    entry = {'id': 'car%d' % index,
             'name': vehicle_looks.VEHICLES[index]['name'],
             'transform': {'position': [0, 0.3, 0], 'rotation': [0, 155, 0]},
             'children': [vehicle_looks.showcase_model(index, vehicle_looks.SHOWCASE_SCALE)]}
    if index > 0:
        entry['active'] = False
    return entry


def objects():
    return [{'id': 'mainCamera',
             'name': 'Main Camera',
             'tag': 'MainCamera',
             'transform': {'position': [0, 3.4, -10.5], 'rotation': [14, 0, 0]},
             'components': [{'class': 'Camera', 'fields': {'fieldOfView': 50}}]},
            {'name': 'Showcase',
             'tag': 'Player',
             'children': [menu_stage.turntable(), _truck(0), _truck(1), _truck(2)]}]
