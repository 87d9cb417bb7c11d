# Sourced by the smoke scripts after they set $work: private HOME and XDG folders inside it, so the
# program never sees the user's data, the tests' locale, and GTK criticals treated as program faults.
mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/home/.cache" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
export XDG_RUNTIME_DIR="$work/runtime"
export LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 TZ=UTC
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
export G_DEBUG=fatal-criticals
