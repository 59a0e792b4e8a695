"""The framework managers placed in the menu scene: music and ads."""


def objects():
    return [{'name': 'QK_BGM Manager',
             'components': [{'class': 'AudioSource',
                             'fields': {'loop': True, 'volume': 0.6, 'ignoreGlobalPause': True}},
                            {'class': 'QK_BgmManager', 'fields': {'_backGroundMusic': 'QK_BGM'}}]},
            {'name': 'QK_ADManager',
             'transform': {'position': [0, 0, 0], 'rotation': [0, 0, 0], 'scale': [1, 1, 1]},
             'components': [{'class': 'QKADManager'}, {'class': 'ShowADManager'}]}]
