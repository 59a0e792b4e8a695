"""The level run manager object of the gameplay scene."""


def objects():
    return [{'id': 'manager',
             'name': 'GamePlayManager',
             'tag': 'GameController',
             'transform': {'position': [50, -12, 100]},
             # The failure zone: a slab below every level's ground and riverbed; whatever falls off
             # the ground or into a river ends in it.
             'components': [{'class': 'BoxCollider', 'fields': {'size': [1000, 6, 1000], 'isTrigger': True}},
                            {'class': 'ContactSound', 'fields': {'sound': 'failSound', 'tags': ['Player', 'luggage']}},
                            {'class': 'GamePlayManager',
                             'fields': {'endPoint': 'endPoint',
                                        'mainCamera': 'mainCamera',
                                        'gameplayPanel': 'gameplayPanel',
                                        'failPanel': 'failPanel',
                                        'otherCamera': 'otherCamera',
                                        'levels': ['level1', 'level2', 'level3'],
                                        'cars': ['car0', 'car1', 'car2'],
                                        'vehiclePositions': ['start1', 'start2', 'start3']}}]}]
