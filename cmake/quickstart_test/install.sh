# The programs, as the build leaves them:
ls build/release/tool/drawcmp build/release/picdump/picdump build/release/picdiff/picdiff
# Installed into a prefix of your own, with their man pages and bash completions:
cmake --install build/release --prefix ~/.local
export PATH="$HOME/.local/bin:$PATH"    # where ~/.local/bin is not on PATH yet
picdiff --version && picdump --version
