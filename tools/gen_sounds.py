# Synthesises the game's sound set: mono 22050 Hz 16-bit WAV.
# Usage: python3 tools/gen_sounds.py assets/resources/Audio
import math, random, struct, sys, wave, os

RATE = 22050
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
rnd = random.Random(7)

def env(t, dur, attack=0.005, release=0.05):
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (dur - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))

def tone(freq_fn, dur, wave_fn=math.sin, amp=0.6, attack=0.005, release=0.05):
    n = int(dur * RATE)
    s, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * freq_fn(t) / RATE
        s.append(amp * env(t, dur, attack, release) * wave_fn(phase))
    return s

def square(p):
    return 1.0 if math.sin(p) >= 0 else -1.0

def tri(p):
    return 2 / math.pi * math.asin(math.sin(p))

def noise(dur, amp=0.5, decay=8.0):
    n = int(dur * RATE)
    return [amp * math.exp(-decay * i / RATE) * (rnd.random() * 2 - 1) for i in range(n)]

def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]

def concat(*parts):
    out = []
    for p in parts:
        out += p
    return out

def notes(seq, note_dur, wave_fn=math.sin, amp=0.4):
    parts = []
    for f in seq:
        if f == 0:
            parts.append([0.0] * int(note_dur * RATE))
        else:
            parts.append(tone(lambda t, f=f: f, note_dur, wave_fn, amp, 0.01, 0.04))
    return concat(*parts)

def lowpass(s, k=0.15):
    out, y = [], 0.0
    for x in s:
        y += k * (x - y)
        out.append(y)
    return out

def save(name, samples):
    with wave.open(os.path.join(out, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, x)) * 32000)) for x in samples))

def sweep(f0, f1, dur):
    return lambda t: f0 + (f1 - f0) * t / dur

def music(melody, bass, note_dur):
    return mix(notes(melody, note_dur, tri, 0.3), notes(bass, note_dur * 2, math.sin, 0.25))

C4, D4, E4, F4, G4, A4, B4, C5, D5, E5 = 261.6, 293.7, 329.6, 349.2, 392.0, 440.0, 493.9, 523.3, 587.3, 659.3
A2, C3, D3, E3, F3, G3 = 110.0, 130.8, 146.8, 164.8, 174.6, 196.0

# Music loops (4 s, each ends where it starts so the loop is seamless).
save("bg_merge", music([C4, E4, G4, E4, F4, A4, G4, E4, D4, F4, A4, F4, E4, G4, C5, G4], [C3, F3, D3, G3, C3, F3, G3, C3], 0.25))
save("bg_battle", music([A4, A4, C5, A4, G4, A4, E4, 0, A4, C5, D5, C5, A4, G4, E4, G4], [A2, A2, E3, A2, D3, E3, A2, A2], 0.25))
save("bg_bull", music([E5, D5, C5, D5, E5, E5, E5, 0, D5, D5, D5, 0, E5, G4, G4, 0], [C3, G3, C3, G3, C3, G3, C3, G3], 0.25))

# Effects.
save("aud_click", tone(lambda t: 1200, 0.1, square, 0.3, 0.001, 0.06))
save("aud_airplane", lowpass(mix(noise(0.6, 0.5, 1.5), tone(sweep(180, 120, 0.6), 0.6, square, 0.15, 0.1, 0.2)), 0.1))
save("aud_cellshow", tone(sweep(500, 1200, 0.2), 0.2, math.sin, 0.5))
save("aud_levelup", notes([C5, E5, G4 * 2, C5 * 2], 0.1, square, 0.25))
save("aud_merge", mix(tone(sweep(300, 900, 0.25), 0.25, tri, 0.5), noise(0.1, 0.2, 30)))
save("aud_pickcoin", concat(tone(lambda t: 988, 0.06, square, 0.25, 0.001, 0.01), tone(lambda t: 1319, 0.2, square, 0.25, 0.001, 0.15)))
save("buy_coin", concat(tone(lambda t: 1319, 0.08, square, 0.25), tone(lambda t: 1568, 0.08, square, 0.25), tone(lambda t: 2093, 0.2, square, 0.25, 0.001, 0.15)))
save("chest_open", mix(lowpass(noise(0.3, 0.6, 12), 0.3), tone(sweep(200, 600, 0.4), 0.4, tri, 0.3)))
save("collect_rewards_ingame", notes([G4, C5, E5, G4 * 2], 0.08, math.sin, 0.45))
save("diamond_fly", tone(lambda t: 1500 + 400 * math.sin(2 * math.pi * 12 * t), 0.35, math.sin, 0.4))
save("heal", tone(sweep(400, 800, 0.45), 0.45, lambda p: math.sin(p) + 0.3 * math.sin(2 * p), 0.4, 0.05, 0.2))
save("luckywheel", concat(*[tone(lambda t: 900, 0.03, square, 0.2, 0.001, 0.02) + [0.0] * int(0.04 * RATE) for _ in range(8)]))
save("merge_new_level_tank", notes([C4, G4, C5, E5, G4 * 2], 0.11, tri, 0.45))
save("occupied", tone(lambda t: 150, 0.25, square, 0.25, 0.005, 0.05))
save("respawn", tone(sweep(200, 1000, 0.5), 0.5, tri, 0.5, 0.02, 0.1))
save("reward_card_showup", mix(tone(sweep(800, 1600, 0.3), 0.3, math.sin, 0.35), noise(0.3, 0.15, 10)))
# The skill reels' rattle: ticks that slow down over the 2.2 s the three reels turn.
save("skill_spin", concat(*[concat(tone(lambda t, f=f: f, 0.03, square, 0.2, 0.001, 0.015), [0.0] * int(g * RATE))
                            for f, g in [(600 + 25 * (i % 8), 0.03 + 0.004 * i) for i in range(24)]]))
save("tank_part_upgrade", mix(notes([E4, A4, E5], 0.12, square, 0.25), lowpass(noise(0.36, 0.3, 10), 0.4)))
save("warning", concat(tone(lambda t: 880, 0.2, square, 0.3, 0.005, 0.02), [0.0] * int(0.05 * RATE), tone(lambda t: 880, 0.2, square, 0.3, 0.005, 0.02)))
# A rising fanfare over a held chord for a new military rank (no noise: the sounds above keep their
# random draws).
save("rank_up", mix(notes([G4, C5, E5, G4 * 2, 0, E5, G4 * 2], 0.12, square, 0.22),
                    tone(lambda t: C4, 0.84, tri, 0.25, 0.02, 0.3), tone(lambda t: G4, 0.84, tri, 0.18, 0.02, 0.3)))
save("unit_die", mix(lowpass(noise(0.7, 0.8, 5), 0.25), tone(sweep(160, 50, 0.5), 0.5, square, 0.2, 0.005, 0.2)))
# Battle shots: the hero's heavy gun, the enemies' lighter crack, the shell's explosion.
save("gun_hero", mix(lowpass(noise(0.3, 0.8, 14), 0.3), tone(sweep(140, 60, 0.25), 0.25, square, 0.25, 0.002, 0.1)))
save("gun_enemy", mix(lowpass(noise(0.18, 0.6, 22), 0.5), tone(sweep(420, 180, 0.12), 0.12, square, 0.15, 0.002, 0.05)))
save("explode", mix(lowpass(noise(0.6, 0.9, 6), 0.2), tone(sweep(90, 35, 0.5), 0.5, math.sin, 0.35, 0.005, 0.2)))
# The hero's battle level-up: a quick climb over a rising sweep.
save("aud_tanklevelup", mix(notes([C5, E5, G4 * 2, C5 * 2, E5 * 2], 0.09, tri, 0.3), tone(sweep(300, 1200, 0.45), 0.45, math.sin, 0.2, 0.01, 0.2)))
