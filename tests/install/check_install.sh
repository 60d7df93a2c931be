#!/bin/sh
# Installs the build into a scratch prefix and checks where each file lands.
# Usage: check_install.sh BUILD_FOLDER
build=${1:?usage: check_install.sh BUILD_FOLDER}
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || exit 1
status=0
for file in bin/tallymar share/man/man1/tallymar.1 share/bash-completion/completions/tallymar; do
    if [ ! -f "$prefix/$file" ]; then
        echo "FAILED: $file is not installed"
        status=1
    fi
done
if [ -f "$build/tallymar87" ]; then
    for file in bin/tallymar87 share/bash-completion/completions/tallymar87; do
        [ -f "$prefix/$file" ] || { echo "FAILED: $file is not installed"; status=1; }
    done
fi
[ -x "$prefix/bin/tallymar" ] && "$prefix/bin/tallymar" --version | grep -q '^tallymar (Tallymar) ' ||
    { echo "FAILED: the installed program does not run"; status=1; }
# The completion a user's bash would load finds the installed program's command.
bash -c ". '$prefix/share/bash-completion/completions/tallymar' && complete -p tallymar" >/dev/null ||
    { echo "FAILED: the installed completion does not load"; status=1; }
[ $status -eq 0 ] && echo "install: every file in its place"
exit $status
