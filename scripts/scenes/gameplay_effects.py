"""The gameplay scene's effects and sounds.

Rain (after water), Particles (a resume point passed) and PartyPack (the level completed) are
pools of small shapes thrown by a ParticleEmitter; the vehicle trigger handler shows and hides
them, and each one goes to the vehicle (tag "Player") when it shows. The sounds: the engine tone
that follows the vehicle's speed, the celebration the handler plays, the cargo-loading sound
shown with the loading notice, the failure sound when the vehicle or a cargo piece falls into
the failure zone, and a click for every button and toggle of the scene.
"""

from scenelib import figure as shape, sound

CONFETTI = [(0.95, 0.2, 0.2, 1), (1, 0.85, 0.1, 1), (0.2, 0.5, 1, 1), (0.2, 0.85, 0.35, 1),
            (1, 0.4, 0.75, 1), (1, 0.55, 0.1, 1)]
SPARKLES = [(1, 0.9, 0.3, 1), (0.5, 1, 0.6, 1), (0.4, 0.9, 1, 1)]
RAIN_STREAK = (0.85, 0.9, 1, 0.7)


def _pool(prefix, count, colors, scale):
    return [shape(f"{prefix}{i}", color=colors[i % len(colors)], scale=scale, shadows=False)
            for i in range(count)]


def _emitter(**fields):
    return {"class": "ParticleEmitter", "fields": dict(followTag="Player", **fields)}


def _rain():
    return {"id": "rain", "name": "Rain", "active": False,
            "components": [_emitter(area=[16, 0, 16], velocity=[0.6, -15, 0], spread=[0.2, 1.5, 0.2],
                                    gravity=0, lifetime=0.6, followOffset=[0, 8, 0],
                                    keepFollowing=True, seed=3)],
            "children": _pool("Streak", 40, [RAIN_STREAK], [0.045, 0.75, 0.045])}


def _checkpoint_sparkles():
    return {"id": "particles", "name": "Particles", "active": False,
            "components": [_emitter(area=[2, 0.5, 2], velocity=[0, 5, 0], spread=[2.5, 1.5, 2.5],
                                    gravity=6, lifetime=1.3, shrink=True, spinDegrees=240,
                                    followOffset=[0, 1.5, 0], seed=5)],
            "children": _pool("Sparkle", 16, SPARKLES, [0.2, 0.2, 0.2])}


def _party_pack():
    return {"id": "partyPack", "name": "PartyPack", "active": False,
            "components": [_emitter(area=[1.5, 0.5, 1.5], velocity=[0, 8.5, 0], spread=[3.5, 2.5, 3.5],
                                    gravity=7, lifetime=2.4, spinDegrees=360,
                                    followOffset=[0, 2.5, 0], seed=7)],
            "children": _pool("Confetti", 32, CONFETTI, [0.26, 0.26, 0.05])}


def _sound_cues():
    """Sounds that play when a panel of the interface shows: each cue object is shown with its
    panel (ActiveMirror) and plays on being shown."""
    return {"name": "SoundCues",
            "components": [{"class": "ActiveMirror",
                            "fields": {"source": "loadLuggagePanel", "targets": ["loadingSound"]}}],
            "children": [dict(sound("LoadingSound", "loading", 0.9, playOnEnable=True),
                              id="loadingSound", active=False)]}


def objects():
    engine = sound("EngineSound", "engine", 0.3, loop=True, playOnEnable=True)
    engine["components"].append({"class": "EngineSound"})
    click = sound("ClickSound", "click", 0.8)
    click["components"].append({"class": "PressSound"})
    return [{"name": "Effects",
             "children": [_rain(), _checkpoint_sparkles(), _party_pack(),
                          dict(sound("CelebrationSound", "celebration", 0.9), id="celebSound"),
                          dict(sound("FailSound", "fail", 0.9), id="failSound"),
                          engine, click, _sound_cues()]}]
