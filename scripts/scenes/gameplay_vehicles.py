"""The three vehicles of the gameplay scene, with their colliders and cargo (their looks, wheels,
handling and loads come from vehicle_looks.py, shared with the menu's showcase)."""

import vehicle_looks as looks


def _vehicle(index):
    v = looks.VEHICLES[index]
    prefix = 'car%d' % index
    controller = looks.controller_fields(v)
    controller['wheels'] = ['%s%s' % (prefix, name) for name in looks.WHEEL_NAMES]
    controller['playerControlled'] = True
    wheels = looks.wheels(v)
    for wheel in wheels:
        wheel['id'] = prefix + wheel['name']
    return {'id': prefix,
            'name': v['name'],
            'tag': 'Player',
            'active': False,
            'transform': {'position': [0, -looks.GROUND, 0]},
            'components': [{'class': 'RigidBody', 'fields': {'mass': v['mass'], 'friction': looks.BED_FRICTION}},
                           looks.root_collider(v),
                           {'class': 'CarCollision',
                            'fields': {'mainCamera': 'mainCamera',
                                       'gameplayPanel': 'gameplayPanel',
                                       'completePanel': 'completePanel',
                                       'particles': 'particles',
                                       'partyPack': 'partyPack',
                                       'endingPoint': 'endPoint',
                                       'rain': 'rain',
                                       'waterDropsPNG': 'waterDrops',
                                       'loadLuggagePanel': 'loadLuggagePanel',
                                       'celebSound': 'celebSound',
                                       'box': prefix + 'box',
                                       'wood': prefix + 'wood',
                                       'cement': prefix + 'cement',
                                       'cylinder': prefix + 'cylinder',
                                       'blocks': prefix + 'blocks'}},
                           {'class': 'VehicleController', 'fields': controller}],
            'children': [looks.body_child(v), looks.cab_child(v), looks.look(v)] + wheels +
                        looks.cargo_loads(v, prefix)}


def objects():
    return [{'name': 'Vehicles', 'children': [_vehicle(i) for i in range(len(looks.VEHICLES))]}]
