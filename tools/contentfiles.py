"""Writing generated content files, or checking the committed ones against them."""
import os


def write_or_check(files, root, tool, check):
    """`files` maps paths below `root` to their text (or bytes, for pictures). Writes them, or
    with `check` lists the ones that differ from the committed files; returns the exit code
    (1 on a difference)."""
    differ = []
    for rel, text in sorted(files.items()):
        path = os.path.join(root, rel)
        binary = isinstance(text, bytes)
        if check:
            try:
                with open(path, "rb") if binary else open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        differ.append(rel)
            except FileNotFoundError:
                differ.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") if binary else open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if check and differ:
        print("generated content differs from tools/%s: %s" % (tool, ", ".join(differ)))
        return 1
    return 0
