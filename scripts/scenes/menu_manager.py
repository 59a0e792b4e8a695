"""The main menu manager object."""


def objects():
    return [{'id': 'manager',
             'name': 'MenuManager',
             'tag': 'GameController',
             'components': [{'class': 'MenuManager',
                             'fields': {'mainMenuPanel': 'mainMenuPanel',
                                        'levelsPanel': 'levelsPanel',
                                        'mainCamera': 'mainCamera',
                                        'cars': ['car0', 'car1', 'car2'],
                                        'levelButtons': ['level1', 'level2', 'level3'],
                                        'ADUnlockBtn': 'unlockButton'}}]}]
