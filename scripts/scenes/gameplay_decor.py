"""Decorations of the gameplay scene: for each level, a flock of birds over its route, ripples
drifting on its water and a little boat going to and fro on the river beside the road.

The places come from the level modules themselves (each level root's pose, its start marker
and its objects tagged "Water"), so the decorations follow the routes wherever they run. Each
level's decorations sit in a group of their own, shown exactly while that level's root is
(ActiveMirror), so only the level being played is dressed.
"""

import math

import gameplay_levels
from scenelib import figure as shape

BIRD_BODY = (0.18, 0.18, 0.22, 1)
BIRD_WING = (0.28, 0.28, 0.33, 1)
RIPPLE = (0.92, 0.97, 1, 0.55)
HULL = (0.55, 0.3, 0.15, 1)
CABIN = (0.95, 0.95, 0.9, 1)
SAIL = (0.95, 0.35, 0.25, 1)


def _rotate_y(point, degrees):
    a = math.radians(degrees)
    x, y, z = point
    return [x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a)]


def _add(a, b):
    return [a[i] + b[i] for i in range(3)]


def _transform(obj):
    t = obj.get("transform", {})
    return list(t.get("position", [0, 0, 0])), list(t.get("rotation", [0, 0, 0]))


def _walk(obj, origin, yaw):
    """Every object below `obj` with its world position and yaw (rotations about Y only)."""
    for child in obj.get("children", []):
        position, rotation = _transform(child)
        world = _add(origin, _rotate_y(position, yaw))
        child_yaw = yaw + rotation[1]
        yield child, world, child_yaw
        yield from _walk(child, world, child_yaw)


def _box_size(obj):
    for c in obj.get("components", []):
        if c.get("class") == "BoxCollider":
            return list(c.get("fields", {}).get("size", [1, 1, 1]))
    return [1, 1, 1]


def _levels():
    for root in gameplay_levels.objects():
        for level in root.get("children", []):
            if str(level.get("id", "")).startswith("level"):
                yield level


def bird(index, at):
    return {"name": f"Bird{index}",
            "transform": {"position": at},
            "children": [shape("Body", color=BIRD_BODY, scale=[0.22, 0.18, 0.55], shadows=False),
                         shape("Wings", color=BIRD_WING, position=[0, 0.05, 0.02],
                               scale=[1.3, 0.04, 0.32], shadows=False)]}


def flock(name, centre, count=4, radius=9.0, seed=1):
    return {"name": name,
            "transform": {"position": centre},
            "components": [{"class": "Flock",
                            "fields": {"radius": radius, "radiusWander": 2, "heightWander": 1.2,
                                       "degreesPerSecond": 18, "spread": 0.25, "seed": seed}}],
            "children": [bird(i, [radius, 0, 0]) for i in range(count)]}


def boat(name, waypoint_ids, seconds=7.0):
    return {"name": name,
            "components": [{"class": "PathFollower",
                            "fields": {"waypoints": waypoint_ids, "segmentSeconds": seconds,
                                       "restSeconds": 1.5, "mode": "PingPong", "easing": "Sine"}}],
            "children": [shape("Hull", color=HULL, position=[0, 0.15, 0], scale=[1.1, 0.45, 2.6]),
                         shape("Cabin", color=CABIN, position=[0, 0.55, -0.3], scale=[0.8, 0.45, 0.9]),
                         shape("Sail", color=SAIL, position=[0, 1.2, 0.45], scale=[0.06, 1.1, 0.9])]}


def ripples(name, at, yaw, along, length, count=5):
    """Flat white streaks drifting along the river (`along`: local direction of the flow)."""
    side = [-along[2], 0, along[0]]
    children = []
    for i in range(count):
        offset = (i - (count - 1) / 2) * 1.4
        children.append(shape(f"Ripple{i}", color=RIPPLE, shadows=False,
                              position=[side[0] * offset, 0.02, side[2] * offset],
                              scale=[0.9 if along[0] else 0.12, 0.02, 0.12 if along[0] else 0.9]))
    return {"name": name,
            "transform": {"position": at, "rotation": [0, yaw, 0]},
            "components": [{"class": "WaterMotion",
                            "fields": {"bobHeight": 0.03, "bobSeconds": 3, "flow": along,
                                       "flowSpeed": 0.7, "flowLength": length}}],
            "children": children}


def level_decor(number, level):
    position, rotation = _transform(level)
    yaw = rotation[1]
    start = next((w for o, w, _ in _walk(level, position, yaw) if o.get("name") == "StartPoint"),
                 position)
    middle = [(start[0] + position[0]) / 2, 0, (start[2] + position[2]) / 2]
    group = [flock("Birds", _add(middle, [6, 9, 0]), seed=number)]
    for k, (water, at, water_yaw) in enumerate(
            (o, w, y) for o, w, y in _walk(level, position, yaw) if o.get("tag") == "Water"):
        size = _box_size(water)
        long_x = size[0] >= size[2]
        half = (size[0] if long_x else size[2]) / 2
        along = [1, 0, 0] if long_x else [0, 0, 1]
        surface = [at[0], at[1] + 0.05, at[2]]
        group.append(ripples(f"Ripples{k}", surface, water_yaw, along, max(3.0, half)))
        # The boat keeps to one side of the road that crosses the river.
        near, far = 6.0, max(13.0, half - 2.0)
        axis = _rotate_y(along, water_yaw)
        ids = []
        for j, distance in enumerate((near, far)):
            ids.append(f"l{number}boat{k}wp{j}")
            group.append({"id": ids[-1], "name": f"BoatWaypoint{k}_{j}",
                          "transform": {"position": [surface[0] + axis[0] * distance, surface[1],
                                                     surface[2] + axis[2] * distance]}})
        group.append(boat(f"Boat{k}", ids))
    return {"id": f"level{number}Decor", "name": f"Level{number}Decor", "active": False,
            "children": group}


def objects():
    groups, mirrors = [], []
    for number, level in enumerate(_levels(), start=1):
        groups.append(level_decor(number, level))
        mirrors.append({"class": "ActiveMirror",
                        "fields": {"source": level["id"], "targets": [f"level{number}Decor"]}})
    return [{"name": "Decor", "components": mirrors, "children": groups}]
