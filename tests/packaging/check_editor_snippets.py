"""The editor set-up snippets of the language server: the README shows each
one as its file holds it, Kate's parses as JSON with the highlighting mode
Margrove's syntax file names, and Helix's parses as TOML (Helix itself is
not in Debian). Arguments: the README, then the snippet files."""
import json
import sys
import tomllib

readme_path, *snippets = sys.argv[1:]
readme = open(readme_path, encoding="utf-8").read()
faults = []
for path in snippets:
    text = open(path, encoding="utf-8").read()
    if text not in readme:
        faults.append(f"{readme_path} does not show {path} as it stands")
    if path.endswith(".json"):
        servers = json.loads(text)["servers"]
        if servers["margrove"]["highlightingModeRegex"] != "^Margrove$":
            faults.append(f"{path}: the server is not chosen by the Margrove mode")
    if path.endswith(".toml"):
        languages = tomllib.loads(text)
        if languages["language-server"]["margrove-lists"]["args"] != ["lsp"]:
            faults.append(f"{path}: the server is not started as 'margrove-lists lsp'")
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
