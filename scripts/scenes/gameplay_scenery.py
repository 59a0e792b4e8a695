"""What each level of the gameplay scene looks like around its road: the farm road's fields,
fences, farmyard and hay bales under a spring sky; the riverside's wide river, little town, jetty
and autumn trees; the hill pass's hills, snow-capped mountains, pines and boulders under a cool
sky with fog closing in.

Each look is a dict: `grass` and `water` colours for the level's ground and river, `air` (the
fields of the level's own SceneSettings), `dress` (builds the `Scenery` objects on a Site from
gameplay_levels.py) and, for a wider river, `widen`, `reach` and `bend` (see `shore`). Scenery is drawn only: it keeps
clear of the road (big things far back, so the follow camera sees the road) and of the river.
Buildings have a collider with `LevelFailed`, like everything else a cargo piece can land on.
"""

import math

from scenelib import figure, srgb

TRUNK = (0.3, 0.18, 0.08, 1)
ROCK = (0.42, 0.4, 0.38, 1)
WOOD = srgb(0.62, 0.47, 0.3)
PLANKS = srgb(0.5, 0.36, 0.22)
SNOW = (0.92, 0.94, 0.98, 1)


def _failing():
    return [{'class': 'BoxCollider'},
            {'class': 'LevelFailed',
             'fields': {'gameplayPanel': 'gameplayPanel', 'failPanel': 'failPanel'}},
            {'class': 'ContactSound', 'fields': {'sound': 'failSound', 'tags': ['luggage']}}]


def _r(values):
    return [round(v, 3) for v in values]


def part(name, kind, colour, position, scale, rotation=None, shadows=True):
    return figure(name, kind, colour, _r(position), _r(scale),
                  _r(rotation) if rotation else None, shadows)


def group(site, name, x, z, children, heading=0.0, y=None):
    return {'name': name,
            'transform': {'position': site.at(x, site.ground if y is None else y, z),
                          'rotation': [0, site.yaw(heading), 0]},
            'children': children}


def facing(x, z, tx, tz):
    """The heading from (x, z) towards (tx, tz)."""
    return math.degrees(math.atan2(tx - x, tz - z))


# Things ---------------------------------------------------------------------------------------

def round_tree(site, k, x, z, crowns):
    tall = site.rng.uniform(4, 7)
    return group(site, f'Tree{k}', x, z, [
        part('Trunk', 'Cylinder', TRUNK, (0, tall * 0.25, 0), (0.5, tall * 0.5, 0.5)),
        part('Crown', 'Sphere', site.rng.choice(crowns), (0, tall * 0.68, 0),
             (tall * 0.55, tall * 0.65, tall * 0.55))])


def pine(site, k, x, z, needles):
    """A trunk under three tiers narrowing upwards."""
    tall = site.rng.uniform(6, 10)
    colour = site.rng.choice(needles)
    tiers = [part('Trunk', 'Cylinder', TRUNK, (0, tall * 0.15, 0), (0.45, tall * 0.3, 0.45))]
    for t, (width, at) in enumerate(((0.42, 0.32), (0.3, 0.55), (0.17, 0.78))):
        tiers.append(part(f'Tier{t + 1}', 'Cylinder', colour, (0, tall * at, 0),
                          (tall * width, tall * 0.24, tall * width)))
    return group(site, f'Pine{k}', x, z, tiers)


def boulder(site, k, x, z, colour=ROCK, big=(1.2, 3.0)):
    size = site.rng.uniform(*big)
    return part(f'Boulder{k}', 'Sphere', colour, site.at(x, site.ground + size * 0.2, z),
                (size * 1.3, size * 0.75, size), (0, site.rng.uniform(0, 180), 0))


def house(site, name, x, z, heading, size, wall, roof, door=(0.25, 0.16, 0.1, 1)):
    """Walls under a 45-degree pitched roof (two slabs over a wall-coloured gable block), the door
    on the front (+z); `size` is (width, depth, wall height). The walls stop vehicles and fail
    cargo."""
    w, d, h = size
    slope = w / 2 * math.sqrt(2) + 0.5
    centre = w / 4 + 0.1
    parts = [part('Walls', 'Box', wall, (0, h / 2, 0), (w, h, d)),
             part('Gable', 'Box', wall, (0, h, 0), (w / math.sqrt(2), w / math.sqrt(2), d - 0.02),
                  (0, 0, 45)),
             part('RoofLeft', 'Box', roof, (-centre, h + w / 4 + 0.1, 0), (slope, 0.25, d + 0.8),
                  (0, 0, 45)),
             part('RoofRight', 'Box', roof, (centre, h + w / 4 + 0.1, 0), (slope, 0.25, d + 0.8),
                  (0, 0, -45)),
             part('Door', 'Box', door, (0, 1.1, d / 2 + 0.03), (min(1.4, w * 0.3), 2.2, 0.1))]
    parts[0]['components'] += _failing()
    return group(site, name, x, z, parts, heading)


def fences(site, side, skip, colour=WOOD, spacing=6.0):
    """Post-and-rail fences `side` metres either side of the road's long pieces, but not on
    the river crossing nor where `skip(x, z)` says (the loading bay, the barriers)."""
    out = []
    for i, (a, b, kind) in enumerate(site.route.segments):
        length = math.dist((a[0], a[2]), (b[0], b[2]))
        if kind != 'road' or length < 8:
            continue
        dx, dz = (b[0] - a[0]) / length, (b[2] - a[2]) / length
        heading = math.degrees(math.atan2(dx, dz))
        for s in (side, -side):
            mx, mz = (a[0] + b[0]) / 2 + dz * s, (a[2] + b[2]) / 2 - dx * s
            if skip(mx, mz) or site.water(mx, mz, 6) or site.road_distance(mx, mz) < side - 0.5:
                continue
            posts = max(2, round(length / spacing) + 1)
            parts = [part(f'Rail{r + 1}', 'Box', colour, (0, y, 0), (0.08, 0.12, length), shadows=False)
                     for r, y in enumerate((0.5, 0.95))]
            parts += [part(f'Post{p + 1}', 'Box', colour,
                           (0, 0.6, -length / 2 + 0.1 + (length - 0.2) * p / (posts - 1)),
                           (0.16, 1.2, 0.16), shadows=False)
                      for p in range(posts)]
            out.append(group(site, f'Fence{len(out) + 1}', mx, mz, parts, heading))
    return out


def fields(site, cell, gap, colours, near, far):
    """A patchwork of fields (flat strips of crop colours, three to a field, turned one way or
    the other) on a grid of `cell` metres, wholly `near` metres or more from the road's centre
    line and at most `far` away."""
    x0, x1, z0, z1 = site.bounds
    out = []
    rng = site.rng
    nx, nz = int((x1 - x0) // cell), int((z1 - z0) // cell)
    for i in range(nx):
        for j in range(nz):
            cx, cz = x0 + (i + 0.5) * cell, z0 + (j + 0.5) * cell
            half = cell / 2 - gap / 2
            samples = [(cx + half * u / 3, cz + half * v / 3)
                       for u in range(-3, 4) for v in range(-3, 4)]
            if any(site.water(x, z, 4) or site.road_distance(x, z) < near for x, z in samples):
                continue
            if site.road_distance(cx, cz) > far:
                continue
            strips = rng.choice((2, 3, 3))
            picked = rng.sample(colours, strips)
            along_x = rng.random() < 0.5
            width = 2 * half / strips
            for s, colour in enumerate(picked):
                offset = -half + width * (s + 0.5)
                px, pz = (cx, cz + offset) if along_x else (cx + offset, cz)
                scale = (2 * half, 1, width) if along_x else (width, 1, 2 * half)
                out.append(part(f'Field{len(out) + 1}', 'Plane', colour,
                                site.at(px, site.ground + 0.02, pz), scale, (0, site.yaw(0), 0),
                                shadows=False))
    return out


def shore(reach, widen, bend, chords=4):
    """Where a river widens, the bank's edge leaves the narrow river `reach` metres from the
    crossing and eases out `widen` metres over the next `bend` metres: points (distance from
    the crossing, how far back from the narrow edge), an S of `chords` straight pieces."""
    def ease(t):
        return t * t * (3 - 2 * t)
    return [(reach + bend * k / chords, widen * ease(k / chords)) for k in range(chords + 1)]


def river_banks(site, colour, reach=0.0, widen=0.0, bend=0.0, keep_clear=8.0):
    """Sloping banks down into the water along both sides of the river (covering the ground's
    edge), with a gap where the road crosses; beyond `reach` metres of the crossing they ease
    out along the `shore` and follow the river `widen` metres further out."""
    x0, x1, z0, z1 = site.river_box
    bx0, bx1, bz0, bz1 = site.bounds
    along_z = site.river_along_z
    lo, hi = (x0, x1) if along_z else (z0, z1)
    if not site.ford:
        lo, hi = lo + 2, hi - 2
    mid = (z0 + z1) / 2 if along_z else (x0 + x1) / 2
    a0, a1 = (bz0, bz1) if along_z else (bx0, bx1)
    run, drop = 3.2, site.surface - site.ground - 0.3
    tilt = math.degrees(math.atan2(-drop, run))
    width = run + 0.4

    def world(s, c):  # along the river, across it
        return (c, s) if along_z else (s, c)

    # Each bank's edge, downstream and upstream of the crossing, as lines of (along, back) points
    # running along the river: `back` metres back from the narrow edge.
    if reach:
        curve = shore(reach, widen, bend) if bend else [(reach, 0.0), (reach, widen)]
        out_up = [(mid + s, b) for s, b in curve] + [(a1, widen)]
        out_down = [(mid - s, b) for s, b in curve] + [(a0, widen)]
        lines = [([(mid - keep_clear, 0.0)] + out_down)[::-1], [(mid + keep_clear, 0.0)] + out_up]
    else:
        lines = [[(a0, 0.0), (mid - keep_clear, 0.0)], [(mid + keep_clear, 0.0), (a1, 0.0)]]
    out = []
    for edge, into in ((lo, 1), (hi, -1)):
        for line in lines:
            points = [world(s, edge - into * b) for s, b in line]
            pieces = [(p, q) for p, q in zip(points, points[1:]) if math.dist(p, q) >= 1]
            for k, (p, q) in enumerate(pieces):
                dx, dz = q[0] - p[0], q[1] - p[1]
                length = math.hypot(dx, dz)
                heading = math.degrees(math.atan2(dx, dz))
                # Where the edge turns, the pieces reach on past the joint so that the slope's
                # outer side shows no notch.
                ends = [0.0, 0.0]
                for end, other in ((0, k - 1), (1, k + 1)):
                    if 0 <= other < len(pieces):
                        ox, oz = (pieces[other][1][0] - pieces[other][0][0],
                                  pieces[other][1][1] - pieces[other][0][1])
                        turn = abs((math.degrees(math.atan2(ox, oz)) - heading + 180) % 360 - 180)
                        ends[end] = width / 2 * math.tan(math.radians(turn) / 2) + 0.05 * (turn > 0.1)
                fx, fz = dx / length, dz / length
                # The box's own +x in the world, and which way the water lies along it.
                side = 1 if (fz * (1 if along_z else 0) + -fx * (0 if along_z else 1)) * into > 0 else -1
                wx, wz = (fz * side, -fx * side)  # across, into the water
                shift = (ends[1] - ends[0]) / 2
                cx = (p[0] + q[0]) / 2 + fx * shift + wx * (run / 2 - 0.6)
                cz = (p[1] + q[1]) / 2 + fz * shift + wz * (run / 2 - 0.6)
                y = site.ground + drop / 2 - 0.15
                out.append(part(f'RiverBank{len(out) + 1}', 'Box', colour, site.at(cx, y, cz),
                                (width, 0.3, length + ends[0] + ends[1]),
                                (0, site.yaw(heading), -tilt * side), shadows=False))
    return out


def dome(name, colour, position, radius, height, cap=None):
    """A hill or a mountain: an upright ellipsoid standing on the ground, a snow cap on it if
    `cap` gives the colour."""
    x, y, z = position
    parts = [part('Rock', 'Sphere', colour, (0, 0, 0), (radius * 2, height * 2, radius * 2))]
    if cap:
        parts.append(part('Snow', 'Sphere', cap, (0, height * 0.68, 0),
                          (radius * 1.1, height * 0.8, radius * 1.1)))
    return {'name': name, 'transform': {'position': _r((x, y, z))}, 'children': parts}


def heights(site, count, radius, height, gap, colours, cap=None, name='Hill', sight=()):
    """`count` domes `gap` metres or more back from the road and the river, out of the intro
    cameras' sight lines (`sight`: eye and target pairs)."""
    x0, x1, z0, z1 = site.bounds
    out, placed = [], []
    for _ in range(4000):
        if len(out) == count:
            break
        r, h = site.rng.uniform(*radius), site.rng.uniform(*height)
        x, z = site.rng.uniform(x0 - 40, x1 + 40), site.rng.uniform(z0 - 40, z1 + 40)
        if not gap[0] + r <= site.road_distance(x, z) <= gap[1] + r:
            continue
        if site.water(x, z, r + 4) or any(math.hypot(x - px, z - pz) < (r + pr) * 0.8
                                           for px, pz, pr in placed):
            continue
        if any(_segment_distance(x, z, e, t) < r + 6 for e, t in sight):
            continue
        placed.append((x, z, r))
        out.append(dome(f'{name}{len(out) + 1}', site.rng.choice(colours),
                        site.at(x, site.ground - h * 0.12, z), r, h, cap))
    return out


def _segment_distance(x, z, a, b):
    ax, az, bx, bz = a[0], a[2], b[0], b[2]
    vx, vz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((x - ax) * vx + (z - az) * vz) / (vx * vx + vz * vz or 1)))
    return math.hypot(x - ax - vx * t, z - az - vz * t)


# Level 1: the farm road -----------------------------------------------------------------------

CROPS = [srgb(0.86, 0.74, 0.3), srgb(0.5, 0.68, 0.22), srgb(0.45, 0.32, 0.2),
         srgb(0.93, 0.84, 0.2), srgb(0.36, 0.56, 0.2)]
SPRING_LEAVES = [srgb(0.3, 0.6, 0.18), srgb(0.4, 0.66, 0.2), srgb(0.24, 0.5, 0.16)]
HAY = srgb(0.86, 0.72, 0.36)


def farm(site):
    pickup = site.marks['pickup']
    (px, _, pz), _ = pickup
    bends = [m[0] for n, m in site.marks.items() if n.startswith('bend')]

    def near_furniture(x, z):
        return (math.hypot(x - px, z - pz) < 16
                or any(math.hypot(x - b[0], z - b[2]) < 10 for b in bends))

    out = fields(site, 34, 3, CROPS, near=9, far=130)
    out += fences(site, 6.5, near_furniture)
    # The farmyard: the farmhouse, the barn and a silo on the left of the first straight,
    # facing the road.
    yard = [('Farmhouse', site.beside(site.start, -21, 14), (8, 6, 4),
             srgb(0.95, 0.92, 0.82), srgb(0.7, 0.2, 0.15)),
            ('Barn', site.beside(site.start, -24, 38), (10, 14, 5.5),
             srgb(0.66, 0.14, 0.1), srgb(0.32, 0.3, 0.3))]
    for name, (x, z), size, wall, roof in yard:
        out.append(house(site, name, x, z, facing(x, z, px, z), size, wall, roof))
    sx, sz = site.beside(site.start, -33, 27)
    out.append(group(site, 'Silo', sx, sz, [
        part('Tank', 'Cylinder', srgb(0.78, 0.8, 0.82), (0, 5, 0), (4, 10, 4)),
        part('Dome', 'Sphere', srgb(0.55, 0.58, 0.62), (0, 10, 0), (4, 2.6, 4))]))

    def bale(k, x, z):
        return part(f'HayBale{k}', 'Cylinder', HAY, site.at(x, site.ground + 0.7, z),
                    (1.5, 1.3, 1.5), (0, site.yaw(site.rng.uniform(0, 180)), 90))
    out += site.scatter(14, 12, 40, bale, spacing=5)

    def tree(k, x, z):
        return round_tree(site, k, x, z, SPRING_LEAVES)
    out += site.scatter(12, 11, 50, tree, spacing=12)
    return out


FARM = {'grass': srgb(0.42, 0.66, 0.26), 'water': (0.1, 0.34, 0.48, 0.6), 'dress': farm,
        'air': {'skyColor': srgb(0.56, 0.78, 0.97), 'ambientColor': [0.44, 0.46, 0.48, 1],
                'fog': True, 'fogColor': srgb(0.82, 0.9, 0.97), 'fogStart': 80, 'fogEnd': 340}}


# Level 2: the riverside -----------------------------------------------------------------------

AUTUMN = [srgb(0.9, 0.45, 0.1), srgb(0.8, 0.22, 0.1), srgb(0.92, 0.68, 0.16),
          srgb(0.7, 0.3, 0.12)]
WALLS = [srgb(0.95, 0.9, 0.8), srgb(0.9, 0.8, 0.6), srgb(0.8, 0.86, 0.9), srgb(0.95, 0.78, 0.7)]
ROOFS = [srgb(0.6, 0.2, 0.14), srgb(0.35, 0.32, 0.34), srgb(0.5, 0.25, 0.16)]
RIVERSIDE_WIDEN, RIVERSIDE_REACH, RIVERSIDE_BEND = 8.0, 20.0, 14.0


def riverside(site):
    x0, x1, z0, z1 = site.river_box
    mid = (x0 + x1) / 2
    far_edge = z1 - 2 + RIVERSIDE_WIDEN  # the town's bank where the river is wide
    out = river_banks(site, srgb(0.62, 0.54, 0.38), RIVERSIDE_REACH, RIVERSIDE_WIDEN,
                      RIVERSIDE_BEND)
    # The town: two rows of houses on the far bank, downstream of the bridge, facing the water.
    k = 0
    for row, (back, xs) in enumerate(((9, (22, 31, 40, 49, 58)), (23, (27, 39, 51)))):
        for dx in xs:
            x, z = mid + dx, far_edge + back
            if site.road_distance(x, z) < 14:
                continue
            k += 1
            size = (site.rng.choice((6, 7, 8)), 6, site.rng.choice((3.5, 4, 5)))
            out.append(house(site, f'House{k}', x, z, 180, size,
                             WALLS[k % len(WALLS)], ROOFS[k % len(ROOFS)]))
    # The jetty reaching out from the town's bank, a boat moored at it.
    jx = mid + 36
    jetty = [part('Deck', 'Box', PLANKS, (0, 0, -3.5), (2.2, 0.25, 7.5))]
    jetty += [part(f'Post{p + 1}', 'Cylinder', PLANKS, (sx, -0.8, sz), (0.25, 1.8, 0.25))
              for p, (sx, sz) in enumerate(((-1, -6.8), (1, -6.8), (-1, -3.5), (1, -3.5)))]
    jetty += [part('Hull', 'Box', srgb(0.3, 0.45, 0.7), (2.4, -1.4, -5), (1.3, 0.5, 3.2)),
              part('Seat', 'Box', PLANKS, (2.4, -1.1, -5), (1.2, 0.12, 0.5))]
    out.append(group(site, 'Jetty', jx, far_edge + 0.5, jetty, y=site.ground + 0.05))

    def tree(k, x, z):
        return round_tree(site, k, x, z, AUTUMN)
    out += site.scatter(40, 10, 40, tree, spacing=7)

    def rock(k, x, z):
        return boulder(site, k, x, z, big=(1, 2))
    out += site.scatter(5, 10, 30, rock)
    return out


RIVERSIDE = {'grass': srgb(0.5, 0.6, 0.26), 'water': (0.05, 0.3, 0.7, 0.62),
             'widen': RIVERSIDE_WIDEN, 'reach': RIVERSIDE_REACH, 'bend': RIVERSIDE_BEND,
             'dress': riverside,
             'air': {'skyColor': srgb(0.62, 0.74, 0.88), 'ambientColor': [0.5, 0.45, 0.4, 1],
                     'fog': True, 'fogColor': srgb(0.9, 0.84, 0.74), 'fogStart': 60,
                     'fogEnd': 300}}


# Level 3: the hill pass -----------------------------------------------------------------------

NEEDLES = [srgb(0.12, 0.32, 0.16), srgb(0.16, 0.38, 0.2), srgb(0.1, 0.28, 0.18)]
HILLS = [srgb(0.2, 0.4, 0.18), srgb(0.25, 0.44, 0.2), srgb(0.3, 0.42, 0.24)]
MOUNTAINS = [srgb(0.38, 0.39, 0.43), srgb(0.33, 0.34, 0.38), srgb(0.44, 0.42, 0.42)]


def hill_pass(site):
    out = river_banks(site, srgb(0.45, 0.45, 0.44))
    out += heights(site, 12, (18, 34), (10, 22), (22, 60), HILLS, sight=site.sight)
    out += heights(site, 10, (40, 65), (50, 80), (70, 120), MOUNTAINS, SNOW, 'Mountain',
                   sight=site.sight)

    def tree(k, x, z):
        return pine(site, k, x, z, NEEDLES)
    out += site.scatter(42, 10, 48, tree, spacing=5)

    def rock(k, x, z):
        return boulder(site, k, x, z, srgb(0.5, 0.5, 0.52), big=(1.2, 3.2))
    out += site.scatter(14, 9, 35, rock, spacing=4)
    return out


HILL_PASS = {'grass': srgb(0.3, 0.48, 0.22), 'water': (0.14, 0.3, 0.36, 0.62), 'dress': hill_pass,
             'air': {'skyColor': srgb(0.62, 0.7, 0.8), 'ambientColor': [0.38, 0.42, 0.5, 1],
                     'fog': True, 'fogColor': srgb(0.66, 0.72, 0.8), 'fogStart': 35,
                     'fogEnd': 270}}
