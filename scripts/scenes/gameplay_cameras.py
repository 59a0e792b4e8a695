"""The gameplay scene's cameras: the follow camera and the intro camera."""


def objects():
    return [{'id': 'mainCamera',
             'name': 'Main Camera',
             'tag': 'MainCamera',
             'transform': {'position': [0, 6, -12], 'rotation': [20, 0, 0]},
             # High and far enough behind to show the vehicle whole and the road ahead of it,
             # looking over its roof rather than at its back.
             'components': [{'class': 'Camera', 'fields': {'fieldOfView': 62}},
                            {'class': 'FollowCamera',
                             'fields': {'distance': 10, 'height': 4.6, 'lookHeight': 1.8,
                                        'followSharpness': 4}}],
             'children': [{'name': 'CamPos_1'}, {'name': 'CamPos_2'}, {'name': 'CamPos_3'}]},
            {'id': 'otherCamera',
             'name': 'IntroCamera',
             'active': False,
             'transform': {'position': [0, 10, -20], 'rotation': [25, 0, 0]},
             'components': [{'class': 'Camera'}]}]
