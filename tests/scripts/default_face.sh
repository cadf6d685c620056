#!/usr/bin/env bash
# The toolkit's default labels (the web address, the version) draw in the
# distribution's default sans-serif, a proportional face, never a monospace
# one that happens to satisfy fontconfig's dependency on some font.
set -euo pipefail
face=$(fc-match --format '%{family[0]}, spacing %{spacing:-proportional}' sans-serif)
echo "sans-serif: $face"
[[ $face != *"spacing 100"* && $face != *Mono* ]]
