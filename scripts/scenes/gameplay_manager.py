"""The level run manager object of the gameplay scene."""


def objects():
    return [{'id': 'manager',
             'name': 'GamePlayManager',
             'tag': 'GameController',
             'transform': {'position': [40, -12, 60]},
             'components': [{'class': 'BoxCollider', 'fields': {'size': [400, 6, 400], 'isTrigger': True}},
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
