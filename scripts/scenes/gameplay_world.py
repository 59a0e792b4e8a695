"""The gameplay scene's sky, ambient light, fog and sun. The ground and scenery of each level
are part of that level (gameplay_levels.py), so that only the level played is drawn."""


def objects():
    return [{'name': 'World',
             'children': [{'name': 'Sun',
                           # Late-morning sun from behind the start markers' left shoulder.
                           'transform': {'position': [0, 50, 0], 'rotation': [48, 35, 0]},
                           'components': [{'class': 'DirectionalLight',
                                           'fields': {'color': [1, 0.95, 0.86, 1],
                                                      'intensity': 1.15,
                                                      'shadows': True,
                                                      'shadowDistance': 45}}]},
                          {'name': 'Sky',
                           'components': [{'class': 'SceneSettings',
                                           'fields': {'skyColor': [0.42, 0.64, 0.92, 1],
                                                      'ambientColor': [0.42, 0.45, 0.52, 1],
                                                      'fog': True,
                                                      'fogColor': [0.7, 0.8, 0.9, 1],
                                                      'fogStart': 70,
                                                      'fogEnd': 320}}]}]}]
