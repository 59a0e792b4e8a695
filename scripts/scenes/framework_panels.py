"""Pieces of the publisher framework's screens shared by the menu and the gameplay scene: modal
cards over a dimmed screen, the framework's plain buttons, the reminder banner."""

from scenelib import srgb, image, rect, text, ui

INK = srgb(0.1, 0.1, 0.14, 1)
CARD = srgb(0.97, 0.96, 0.92, 1)
RIM = srgb(0.9, 0.55, 0.12, 1)
DIM = srgb(0, 0, 0, 0.6)


def layer(name, order, components=(), children=(), ident=None):
    obj = {'name': name,
           'components': [{'class': 'RectLayout'},
                          {'class': 'InterfaceLayer',
                           'fields': {'drawOrder': order, 'scaleMode': 'ScaleWithScreenSize',
                                      'referenceResolution': [1280, 720],
                                      'matchWidthOrHeight': 0.5}}] + list(components),
           'children': list(children)}
    if ident is not None:
        obj = {'id': ident, **obj}
    return obj


def plain_button(name, layout, caption, color, on_click=None, size=36, ident=None,
                 caption_name='Text'):
    fields = {'onClick': on_click} if on_click else {}
    return ui(name, layout, image(color), {'class': 'Button', 'fields': fields}, ident=ident,
              children=[ui(caption_name, rect(stretch=True), text(caption, size, srgb(1, 1, 1, 1)))])


def card(name, title, body, extra=(), ident=None, active=False, size=(780, 460),
         components=()):
    """A blocking panel: the whole screen dimmed (it takes every press), a framed card with a
    title and a wrapped message in the middle, and `extra` children on the card."""
    frame = ui('Card', rect(size=size), image(RIM),
               children=[ui('Paper', rect(stretch=True, size=(-12, -12)), image(CARD)),
                         ui('Title', rect(anchor=(0.5, 1), pos=(0, -26), size=(size[0] - 80, 64)),
                            text(title, 44, RIM)),
                         ui('Message', rect(anchor=(0.5, 1), pos=(0, -104),
                                            size=(size[0] - 110, size[1] - 230)),
                            text(body, 30, INK, align='UpperLeft', bold=False))]
               + list(extra))
    return ui(name, rect(stretch=True), image(DIM), *components, children=[frame],
              ident=ident, active=active)
