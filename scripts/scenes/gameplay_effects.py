"""The celebration and rain effects of the gameplay scene."""


def objects():
    return [{'name': 'Effects',
             'children': [{'id': 'rain', 'name': 'Rain', 'active': False},
                          {'id': 'particles', 'name': 'Particles', 'active': False},
                          {'id': 'partyPack', 'name': 'PartyPack', 'active': False}]}]
