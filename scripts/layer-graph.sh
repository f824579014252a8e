#!/usr/bin/env bash
# Draws the project's libraries and their links from the build, for docs/layers.md:
# docs/layers.dot always, docs/layers.svg as well when graphviz's `dot` is installed
# (Debian: apt-get install graphviz). Usage: scripts/layer-graph.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build"
# cmake reads the drawing options from the build folder.
cat >"$build/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GRAPH_NAME "quorvel_libraries")
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
OPTIONS
cmake -S "$root" -B "$build" --graphviz="$work/libraries.dot" >/dev/null
# cmake numbers the nodes in an order that changes from one build folder to another: name them
# after their libraries and sort them, so that the file only changes when the links do.
awk '
    /^    "node[0-9]+" \[ label = / {
        id = $1; label = $0; sub(/^[^=]*= "/, "", label); sub(/".*$/, "", label)
        name[id] = "\"" label "\""
    }
    { lines[NR] = $0 }
    END {
        for (i = 1; i <= NR; i++) {
            line = lines[i]
            if (line ~ /^    "node[0-9]+"/) {
                for (id in name) gsub(id, name[id], line)
                print line > "/dev/stderr"
            } else if (line != "}" || i < NR) {
                print line
            }
        }
    }' "$work/libraries.dot" >"$work/head.dot" 2>"$work/body.dot"
{
    cat "$work/head.dot"
    LC_ALL=C sort "$work/body.dot"
    echo "}"
} >"$root/docs/layers.dot"
echo "wrote docs/layers.dot"
if command -v dot >/dev/null 2>&1; then
    dot -Tsvg "$root/docs/layers.dot" -o "$root/docs/layers.svg"
    echo "wrote docs/layers.svg"
else
    echo "graphviz's dot is not installed: docs/layers.svg left as it was"
fi
