"""Decorations of the menu scene, behind the showcase: birds circling overhead, a pond whose
water moves with a boat going to and fro on it, a little car driving along a side road, and the
click of the menu's buttons and toggles."""

import gameplay_decor
from scenelib import figure as shape, sound

WATER = (0.2, 0.45, 0.75, 0.7)
ROAD = (0.25, 0.25, 0.27, 1)
CAR_BODY = (0.9, 0.75, 0.15, 1)
CAR_TOP = (0.2, 0.25, 0.3, 1)


def _waypoint(ident, at):
    return {"id": ident, "name": ident, "transform": {"position": at}}


def _side_road():
    car = {"name": "SideCar",
           "components": [{"class": "PathFollower",
                           "fields": {"waypoints": ["menuCarWest", "menuCarEast"], "segmentSeconds": 6,
                                      "restSeconds": 1, "mode": "PingPong", "easing": "EaseInOut"}}],
           "children": [shape("Body", color=CAR_BODY, position=[0, 0.45, 0], scale=[1.5, 0.6, 3.2]),
                        shape("Top", color=CAR_TOP, position=[0, 0.95, -0.2], scale=[1.3, 0.45, 1.6])]}
    return [shape("SideRoad", color=ROAD, position=[0, 0.01, 22], scale=[44, 0.02, 4]),
            _waypoint("menuCarWest", [-18, 0, 22]), _waypoint("menuCarEast", [18, 0, 22]), car]


def _pond():
    pond = shape("Pond", kind="Plane", color=WATER, position=[11, 0.03, 12], scale=[12, 1, 7],
                 shadows=False)
    ripples = gameplay_decor.ripples("PondRipples", [11, 0.05, 12], 0, [1, 0, 0], 8.0, count=4)
    boat = gameplay_decor.boat("PondBoat", ["menuBoatA", "menuBoatB"], seconds=6)
    return [pond, ripples, _waypoint("menuBoatA", [7, 0.05, 12]),
            _waypoint("menuBoatB", [15, 0.05, 12]), boat]


def objects():
    click = sound("ClickSound", "click", 0.8)
    click["components"].append({"class": "PressSound"})
    return [{"name": "MenuDecor",
             "children": [gameplay_decor.flock("Birds", [0, 7.5, 12], count=5, radius=7, seed=9)]
             + _pond() + _side_road() + [click]}]
