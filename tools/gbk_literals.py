#!/usr/bin/python3
"""Copies source folders, rewriting narrow literals that hold non-ASCII characters into GBK escapes.

g++ compiles the program with -fexec-charset=GBK; clang accepts only UTF-8 there. The copy made
here holds the GBK bytes as \\xNN escapes, so clang (or any compiler) builds it with the literals
the program really has. Identifiers, comments and u8/u/U/L literals stay as they are.

    gbk_literals.py SOURCE_ROOT DEST_ROOT PATH... [--top-level FILE]

Each PATH (a folder or a file, relative to SOURCE_ROOT) is mirrored under DEST_ROOT; files whose
content is unchanged are not rewritten, so a build of the copy stays incremental. Files gone from
the source are removed from the mirrored folders. --top-level FILE (relative to SOURCE_ROOT) is
written as DEST_ROOT/CMakeLists.txt. Every encoded character is checked against glibc's iconv,
the converter g++ itself uses, so both compilers see the same bytes.

Text the preprocessor makes is out of reach, such as #x stringizing an identifier or a literal
that holds Chinese characters (GoogleTest's failure messages do that); it stays UTF-8 in the copy.
The one exception is the program's own stringizing macros, listed in STRINGIZING_MACROS: a use
with a non-ASCII argument is written as a use of the macro's twin that takes the argument's
spelling as a second, GBK-escaped argument.
"""
import re

import os
import shutil
import subprocess
import sys

SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inc", ".ipp"}
ENCODING_PREFIXES = {"u8", "u", "U", "L"}
RAW_PREFIXES = {"R", "u8R", "uR", "UR", "LR"}
HEX_DIGITS = set("0123456789abcdefABCDEF")
OCTAL_DIGITS = set("01234567")

# Macro -> its twin taking (argument, "spelling"): ui/window_parts.h names a control by its
# reference's own identifier.
STRINGIZING_MACROS = {"QUENVO_NAMED": "QUENVO_NAMED_AS"}
MACRO_ARGUMENT = re.compile(r"\(([^()\"']*)\)")

# Every character encoded, for the cross-check against iconv.
encoded_characters = set()


class LexError(Exception):
    pass


def is_identifier_start(c):
    return c.isascii() and (c.isalpha() or c == "_") or not c.isascii()


def is_identifier_char(c):
    return c.isascii() and (c.isalnum() or c == "_") or not c.isascii()


def gbk_bytes(character):
    try:
        data = character.encode("gbk")
    except UnicodeEncodeError:
        raise LexError("character U+%04X has no GBK form" % ord(character))
    encoded_characters.add(character)
    return data


def scan_escape(text, i):
    """Returns (end, character or None): the escape starting at text[i] == '\\'. A universal
    character name yields its character (the compiler converts it like a written one)."""
    n = len(text)
    if i + 1 >= n:
        return n, None
    c = text[i + 1]
    if c == "x":
        j = i + 2
        while j < n and text[j] in HEX_DIGITS:
            j += 1
        return j, None
    if c in OCTAL_DIGITS:
        j = i + 1
        while j < n and j < i + 4 and text[j] in OCTAL_DIGITS:
            j += 1
        return j, None
    if c in "uU":
        width = 4 if c == "u" else 8
        digits = text[i + 2:i + 2 + width]
        if len(digits) == width and all(d in HEX_DIGITS for d in digits):
            return i + 2 + width, chr(int(digits, 16))
        return i + 2, None
    return i + 2, None


def find_literal_end(text, i, quote):
    """text[i] is the opening quote; returns the index just past the closing one."""
    n = len(text)
    j = i + 1
    while j < n:
        c = text[j]
        if c == "\\":
            j, _ = scan_escape(text, j)
            continue
        if c == quote:
            return j + 1
        if c == "\n":
            break
        j += 1
    raise LexError("unterminated %s literal" % ("string" if quote == '"' else "character"))


def rewrite_body(body, quote):
    """The body of an unprefixed literal with every non-ASCII character as GBK escapes, or None
    when nothing needs rewriting. A string is split after an escape that a hex digit follows."""
    pieces = []
    changed = False
    after_new_escape = False
    i = 0
    n = len(body)
    while i < n:
        c = body[i]
        if c == "\\":
            end, character = scan_escape(body, i)
            if character is not None and not character.isascii():
                data = gbk_bytes(character)
                changed = True
            else:
                pieces.append(body[i:end])
                after_new_escape = False
                i = end
                continue
            i = end
        elif not c.isascii():
            data = gbk_bytes(c)
            changed = True
            i += 1
        else:
            if after_new_escape and c in HEX_DIGITS:
                if quote == '"':
                    pieces.append('" "')
                else:
                    raise LexError("hex digit after a non-ASCII character in a character literal")
            pieces.append(c)
            after_new_escape = False
            i += 1
            continue
        pieces.append("".join("\\x%02X" % b for b in data))
        after_new_escape = True
    return "".join(pieces) if changed else None


def rewrite_character_body(body):
    # A character literal cannot be split: octal escapes are at most three digits long.
    try:
        return rewrite_body(body, "'")
    except LexError:
        pieces = []
        for c in body:
            if c.isascii():
                pieces.append(c)
            else:
                pieces.append("".join("\\%03o" % b for b in gbk_bytes(c)))
        return "".join(pieces)


def rewrite_raw(content):
    """A raw string's content as one ordinary literal per source line (line numbers stay)."""
    lines = content.split("\n")
    out = []
    for index, line in enumerate(lines):
        piece = []
        after_escape = False
        for c in line:
            if c == "\\":
                piece.append("\\\\")
                after_escape = False
            elif c == '"':
                piece.append('\\"')
                after_escape = False
            elif not c.isascii():
                piece.append("".join("\\x%02X" % b for b in gbk_bytes(c)))
                after_escape = True
            elif ord(c) < 0x20 or c == "\x7f":
                piece.append("\\x%02X" % ord(c))
                after_escape = True
            else:
                if after_escape and c in HEX_DIGITS:
                    piece.append('" "')
                piece.append(c)
                after_escape = False
        if index + 1 < len(lines):
            piece.append("\\n")
        out.append('"' + "".join(piece) + '"')
    return "\n".join(out)


def transform(text):
    out = []
    i = 0
    n = len(text)
    at_line_start = True  # only blanks since the last newline: a directive may start here
    while i < n:
        c = text[i]
        if c == "\n":
            out.append(c)
            at_line_start = True
            i += 1
            continue
        if c in " \t\r\f\v":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            # #error and #warning take free text, where a lone apostrophe is no literal.
            j = i + 1
            while j < n and text[j] in " \t":
                j += 1
            k = j
            while k < n and is_identifier_char(text[k]):
                k += 1
            if text[j:k] in ("error", "warning"):
                end = text.find("\n", k)
                end = n if end < 0 else end
                out.append(text[i:end])
                i = end
                continue
        at_line_start = False
        if text.startswith("//", i):
            j = i
            while True:
                end = text.find("\n", j)
                if end < 0:
                    end = n
                    break
                # A line comment ending in a backslash runs on to the next line.
                if text[end - 1] == "\\" or text[end - 2:end] == "\\\r":
                    j = end + 1
                    continue
                break
            out.append(text[i:end])
            i = end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            if end < 0:
                raise LexError("unterminated comment")
            out.append(text[i:end + 2])
            i = end + 2
            continue
        if c.isdigit() or (c == "." and i + 1 < n and text[i + 1].isdigit()):
            # A preprocessing number, digit separators included (1'000).
            j = i + 1
            while j < n:
                d = text[j]
                if d in "eEpP" and j + 1 < n and text[j + 1] in "+-":
                    j += 2
                elif d.isascii() and (d.isalnum() or d in "_."):
                    j += 1
                elif d == "'" and j + 1 < n and text[j + 1].isascii() and (text[j + 1].isalnum() or text[j + 1] == "_"):
                    j += 2
                else:
                    break
            out.append(text[i:j])
            i = j
            continue
        if is_identifier_start(c):
            j = i + 1
            while j < n and is_identifier_char(text[j]):
                j += 1
            word = text[i:j]
            if j < n and text[j] == '"' and word in RAW_PREFIXES:
                open_paren = text.find("(", j + 1)
                if open_paren < 0:
                    raise LexError("raw string without (")
                delimiter = text[j + 1:open_paren]
                close = text.find(")" + delimiter + '"', open_paren + 1)
                if close < 0:
                    raise LexError("unterminated raw string")
                end = close + len(delimiter) + 2
                content = text[open_paren + 1:close]
                if word == "R" and not content.isascii():
                    out.append(rewrite_raw(content))
                else:
                    out.append(text[i:end])
                i = end
                continue
            if word in STRINGIZING_MACROS:
                use = MACRO_ARGUMENT.match(text, j)
                if use and not use.group(1).isascii():
                    argument = " ".join(use.group(1).split())
                    out.append(f'{STRINGIZING_MACROS[word]}({use.group(1)}, "{rewrite_body(argument, chr(34))}")')
                    i = use.end()
                    continue
            if j < n and text[j] in "\"'" and word in ENCODING_PREFIXES:
                end = find_literal_end(text, j, text[j])
                out.append(text[i:end])  # wide and UTF literals keep their characters
                i = end
                continue
            out.append(word)
            i = j
            continue
        if c in "\"'":
            end = find_literal_end(text, i, c)
            body = text[i + 1:end - 1]
            rewritten = rewrite_body(body, '"') if c == '"' else rewrite_character_body(body)
            out.append(text[i:end] if rewritten is None else c + rewritten + c)
            i = end
            continue
        out.append(c)
        i += 1
    return "".join(out)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)
    return True


def mirror_file(source, dest):
    with open(source, "rb") as f:
        data = f.read()
    if os.path.splitext(source)[1] in SOURCE_SUFFIXES:
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError as error:
            raise LexError("not UTF-8: %s" % error)
        data = transform(text).encode("utf-8")
    if write_if_changed(dest, data):
        shutil.copymode(source, dest)
        return True
    return False


def check_against_iconv():
    """g++ converts with glibc's iconv; Python's codec must agree on every character used."""
    if not encoded_characters:
        return
    characters = sorted(encoded_characters)
    iconv = shutil.which("iconv")
    if iconv is None:
        sys.exit("gbk_literals: iconv not found, cannot confirm the GBK bytes")
    result = subprocess.run([iconv, "-f", "UTF-8", "-t", "GBK"], input="\n".join(characters).encode("utf-8"),
                            capture_output=True)
    if result.returncode != 0:
        sys.exit("gbk_literals: iconv refused: " + result.stderr.decode(errors="replace"))
    theirs = result.stdout.split(b"\n")
    for character, bytes_ in zip(characters, theirs):
        if character.encode("gbk") != bytes_:
            sys.exit("gbk_literals: U+%04X is %s in Python's GBK but %s in iconv's"
                     % (ord(character), character.encode("gbk").hex(), bytes_.hex()))


def main(argv):
    args = argv[1:]
    top_level = None
    if "--top-level" in args:
        k = args.index("--top-level")
        top_level = args[k + 1]
        del args[k:k + 2]
    if len(args) < 3:
        sys.exit(__doc__)
    source_root, dest_root, paths = os.path.abspath(args[0]), os.path.abspath(args[1]), args[2:]
    changed = 0
    failures = []
    for path in paths:
        source = os.path.join(source_root, path)
        dest = os.path.join(dest_root, path)
        if os.path.isfile(source):
            pairs = [(source, dest)]
        elif os.path.isdir(source):
            pairs = []
            wanted = set()
            for folder, subfolders, files in os.walk(source):
                subfolders[:] = sorted(s for s in subfolders if not s.startswith("."))
                for name in sorted(files):
                    if name.startswith("."):
                        continue
                    relative = os.path.relpath(os.path.join(folder, name), source)
                    wanted.add(relative)
                    pairs.append((os.path.join(folder, name), os.path.join(dest, relative)))
            # Files gone from the source go from the copy too.
            if os.path.isdir(dest):
                for folder, _, files in os.walk(dest):
                    for name in files:
                        full = os.path.join(folder, name)
                        if os.path.relpath(full, dest) not in wanted:
                            os.remove(full)
                            changed += 1
        else:
            sys.exit("gbk_literals: no such file or folder: " + source)
        for s, d in pairs:
            try:
                changed += mirror_file(s, d)
            except LexError as error:
                failures.append("%s: %s" % (os.path.relpath(s, source_root), error))
    if top_level:
        with open(os.path.join(source_root, top_level), "rb") as f:
            changed += write_if_changed(os.path.join(dest_root, "CMakeLists.txt"), f.read())
    if failures:
        sys.exit("gbk_literals: cannot rewrite\n  " + "\n  ".join(failures))
    check_against_iconv()
    print("gbk_literals: %d file(s) updated in %s" % (changed, dest_root))


if __name__ == "__main__":
    main(sys.argv)
