#!/usr/bin/env python3
"""Relays a serial line between the PBX simulator and Tarvo and spoils it
now and then with a burst of 1 to 3 stray bytes, the way a noisy cable does:
by default where the line is quiet between messages; with --before-message
just in front of the next message, which costs that message.

    noise_relay.py SIM_DEVICE LINK [--every SECONDS] [--seed N] [--before-message]

SIM_DEVICE is the simulator's published device; LINK becomes a symlink to a
new pseudo-terminal for the program. Prints one line per burst on stderr.
"""
import argparse
import os
import random
import select
import signal
import sys
import time
import tty


def open_raw(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    return fd


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sim_device")
    parser.add_argument("link")
    parser.add_argument("--every", type=float, default=60.0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--before-message", action="store_true")
    args = parser.parse_args()
    rng = random.Random(args.seed)

    sim = open_raw(args.sim_device)
    master, slave = os.openpty()
    tty.setraw(slave)
    if os.path.lexists(args.link):
        os.unlink(args.link)
    os.symlink(os.ttyname(slave), args.link)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    # Packets are 4 bytes; a first byte of 128 or more ends a message. The
    # burst goes in only where a message starts, so it is noise between
    # messages, not a spoiled message.
    in_packet = 0
    last_packet_ended_message = True
    next_burst = time.monotonic() + args.every
    last_byte = time.monotonic()
    bursts = 0

    def burst():
        nonlocal bursts, next_burst
        noise = bytes(rng.randrange(256) for _ in range(rng.randint(1, 3)))
        os.write(master, noise)
        bursts += 1
        print(f"burst {bursts}: {noise.hex(' ')}", file=sys.stderr, flush=True)
        next_burst = time.monotonic() + args.every

    try:
        while True:
            ready, _, _ = select.select([sim, master], [], [], 0.005)
            quiet = time.monotonic() - last_byte >= 0.02
            if (not args.before_message and not ready and quiet and in_packet == 0
                    and last_packet_ended_message and time.monotonic() >= next_burst):
                burst()
            if master in ready:
                try:
                    data = os.read(master, 4096)
                except OSError:
                    data = b""  # the program closed its end; it may reopen
                if data:
                    os.write(sim, data)
            if sim in ready:
                data = os.read(sim, 4096)
                if not data:
                    break
                last_byte = time.monotonic()
                at_message_start = in_packet == 0 and last_packet_ended_message
                if args.before_message and at_message_start and time.monotonic() >= next_burst:
                    burst()
                for byte in data:
                    if in_packet == 0:
                        last_packet_ended_message = byte >= 128
                    in_packet = (in_packet + 1) % 4
                os.write(master, data)
    finally:
        if os.path.islink(args.link):
            os.unlink(args.link)


if __name__ == "__main__":
    main()
