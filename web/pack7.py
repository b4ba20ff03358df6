"""Bytes as the text of a string literal in an inline script, seven bits to
a character: an eighth more than the bytes, where base85 takes a quarter.

The bits are read seven at a time, each group written as the character of
that code. Six codes may not stand in the literal: NUL (the HTML parser
replaces it), LF and CR (they end the literal; the parser turns CR into LF),
the quote and the backslash (string syntax), and < (no </script or <!-- can
form). Such a group goes into one two-byte UTF-8 character with the group
after it, which keeps the rate at a byte a group:

    0x80 + ((which of the six) * 2 + last) * 128 + next group

where `last` says no group follows (next is then 0). The last group's spare
low bits are zero. The page's unpack7 (web/pack7.js) reads it back.
"""

FORBIDDEN = (0, 10, 13, 39, 60, 92)  # NUL, LF, CR, ', <, \


def groups(data):
    """The bits of `data`, seven at a time, the last group padded with zeros."""
    acc = n = 0
    for b in data:
        acc = (acc << 8) | b
        n += 8
        while n >= 7:
            n -= 7
            yield (acc >> n) & 127
        acc &= (1 << n) - 1
    if n:
        yield (acc << (7 - n)) & 127


def pack7(data):
    g = list(groups(data))
    out = []
    i = 0
    while i < len(g):
        if g[i] not in FORBIDDEN:
            out.append(chr(g[i]))
            i += 1
            continue
        which = FORBIDDEN.index(g[i]) * 2
        if i + 1 < len(g):
            out.append(chr(0x80 + (which << 7) + g[i + 1]))
        else:
            out.append(chr(0x80 + ((which + 1) << 7)))
        i += 2
    return "".join(out)
