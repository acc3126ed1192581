#!/usr/bin/env bash
# Refreshes Lumifold/lang/*.ts from the program's sources: new texts are added unfinished, texts
# that are still in the sources keep their translations, texts gone from the sources are dropped.
# Run after adding or changing a tr() text, then translate the unfinished entries (Qt Linguist, or
# by hand) and rebuild; the translations test names every entry still untranslated.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/Lumifold"
# No source locations: line numbers would change every .ts at each edit of any source.
exec lupdate -silent -no-obsolete -locations none -extensions cpp,h . -ts lang/1033.ts lang/1049.ts lang/2052.ts "$@"
