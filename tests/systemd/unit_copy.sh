# Sourced by the unit checks. The units run /usr/bin/tarvo; systemd-analyze
# wants the program to exist, so the copy checked runs the built one.
# usage: copy_unit UNIT TARVO DIR   (prints the copy's path)
copy_unit() {
    copy="$3/$(basename "$1")"
    sed "s#/usr/bin/tarvo#$2#g" "$1" > "$copy"
    echo "$copy"
}
