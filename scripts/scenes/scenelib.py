"""Shared pieces of the scene generators: the JSON writer and small builders.

The scene files under assets/scenes/ are written by make_scenes.py from the modules beside it;
edit the modules and run it again, never the JSON by hand (the test suite checks that the
files and the generators agree).
"""

import json


def _is_numbers(value):
    return isinstance(value, list) and all(
        isinstance(v, (int, float)) and not isinstance(v, bool) for v in value)


def _numbers(value):
    return "[" + ", ".join(_number(v) for v in value) + "]"


def _number(value):
    if isinstance(value, float):
        rounded = round(value, 6)
        if rounded == int(rounded) and abs(rounded) < 1e15:
            return str(int(rounded))
        return repr(rounded)
    return json.dumps(value, ensure_ascii=False)


def _write(value, indent, out):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            out.append("{}")
            return
        out.append("{\n")
        items = list(value.items())
        for i, (key, item) in enumerate(items):
            out.append(pad + "  " + json.dumps(key, ensure_ascii=False) + ": ")
            _write(item, indent + 1, out)
            out.append(",\n" if i + 1 < len(items) else "\n")
        out.append(pad + "}")
    elif isinstance(value, list):
        if not value:
            out.append("[]")
        elif _is_numbers(value):
            out.append(_numbers(value))
        elif all(_is_numbers(v) for v in value) and sum(len(_numbers(v)) + 2 for v in value) < 90:
            out.append("[" + ", ".join(_numbers(v) for v in value) + "]")
        else:
            out.append("[\n")
            for i, item in enumerate(value):
                out.append(pad + "  ")
                _write(item, indent + 1, out)
                out.append(",\n" if i + 1 < len(value) else "\n")
            out.append(pad + "]")
    elif isinstance(value, (int, float)) and not isinstance(value, bool):
        out.append(_number(value))
    else:
        out.append(json.dumps(value, ensure_ascii=False))


def dumps(document):
    """The scene file text: two-space indent, number lists on one line, UTF-8 as it stands."""
    out = []
    _write(document, 0, out)
    out.append("\n")
    return "".join(out)


# --- small builders for interface objects and shapes ---------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=None, pivot=None, stretch=False):
    """A RectLayout: anchored at one point (`anchor`, pivot defaults to it), or `stretch`ed over
    its parent with `size` as the inset sum (0, 0: the parent's whole rectangle)."""
    if stretch:
        return {'class': 'RectLayout',
                'fields': {'anchorMin': [0, 0], 'anchorMax': [1, 1],
                           'sizeDelta': list(size or (0, 0))}}
    fields = {'anchorMin': list(anchor), 'anchorMax': list(anchor),
              'pivot': list(pivot if pivot is not None else anchor),
              'anchoredPosition': list(pos), 'sizeDelta': list(size or (100, 100))}
    return {'class': 'RectLayout', 'fields': fields}


def text(value, size=40, color=(1, 1, 1, 1), align='MiddleCenter', bold=True, outline=None,
         **extra):
    """A TextLabel component (plus an Outline when `outline` gives its colour)."""
    fields = {'text': value, 'fontSize': size, 'bold': bold, 'color': list(color),
              'alignment': align}
    fields.update(extra)
    parts = [{'class': 'TextLabel', 'fields': fields}]
    if outline is not None:
        parts.append({'class': 'Outline', 'fields': {'color': list(outline), 'offset': [2, -2]}})
    return parts


def image(color, **extra):
    fields = {'color': list(color)}
    fields.update(extra)
    return {'class': 'Image', 'fields': fields}


def ui(name, layout, *components, children=(), active=None, ident=None):
    """An interface object: a name, its RectLayout, further components and children."""
    obj = {}
    if ident is not None:
        obj['id'] = ident
    obj['name'] = name
    if active is not None:
        obj['active'] = active
    flat = [layout]
    for c in components:
        flat.extend(c if isinstance(c, list) else [c])
    obj['components'] = flat
    if children:
        obj['children'] = list(children)
    return obj


def srgb(r, g, b, a=1):
    """A colour as a picture shows it (sRGB 0..1) in the linear form the scene files take."""
    def lin(c):
        return round(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4, 4)
    return (lin(r), lin(g), lin(b), a)


def figure(name, kind="Box", color=(1, 1, 1, 1), position=None, scale=None, rotation=None,
           shadows=True, components=(), children=(), fields=None, **extra):
    """An object drawn as one of the renderer's shapes ("Box", "Cylinder", "Sphere", "Plane"):
    `color` linear RGB or RGBA, `scale` metres along its axes, `rotation` Euler degrees (lengths
    and angles kept to 4 decimals); `components` follow its MeshRenderer, `fields` adds to the
    MeshRenderer's fields, `extra` adds object keys (tag, id, active...)."""
    transform = {}
    for key, value in (("position", position), ("rotation", rotation), ("scale", scale)):
        if value is not None:
            transform[key] = [round(v, 4) for v in value]
    mesh = {"shape": kind, "color": list(color) + ([1] if len(color) == 3 else [])}
    if not shadows:
        mesh["castShadows"] = False
    mesh.update(fields or {})
    obj = {"name": name}
    obj.update(extra)
    if transform:
        obj["transform"] = transform
    obj["components"] = [{"class": "MeshRenderer", "fields": mesh}] + list(components)
    if children:
        obj["children"] = list(children)
    return obj


def shape(name, kind, position, scale, color, rotation=None, children=(), shadows=True,
          **fields):
    """figure() with the arguments in the order the vehicle and menu modules write them;
    `fields` go to the MeshRenderer."""
    return figure(name, kind, color, position, scale, rotation or None, shadows,
                  children=children, fields=fields)


def sound(name, clip, volume=1.0, **fields):
    """An object carrying one AudioSource playing the stored clip `clip`."""
    values = {"clip": clip}
    if volume != 1.0:
        values["volume"] = volume
    values.update(fields)
    return {"name": name, "components": [{"class": "AudioSource", "fields": values}]}
