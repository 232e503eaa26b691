"""What the levelgen tests share: a description expanded from text, as a file of its own."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelgen  # noqa: E402


def expand(text, name="Level_T"):
    """Writes the text to <name>.lvl in a fresh folder and expands it (LevelError on a fault)."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, name + ".lvl")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return levelgen.expand(path)
