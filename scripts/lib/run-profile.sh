# Sourced by scripts/test and .ci/run: each phase of a run appends its wall and processor seconds
# (of the processes this shell waited for) to the build folder's run-profile.tsv, which
# `scripts/build-profile --run` reads.

# vn_children_cpu VAR: sets VAR to the processor seconds, user and system together, of every child
# this shell has waited for. Called in this shell, never in $(...): a subshell's children are its own.
vn_children_cpu() {
  local file line
  file="$(mktemp)"
  times >"$file"
  line="$(tail -n 1 "$file")"
  rm -f "$file"
  printf -v "$1" '%s' "$(awk -v t="$line" 'BEGIN {
    n = split(t, parts, " "); total = 0
    for (i = 1; i <= n; i++) {
      split(parts[i], ms, "m"); sub("s", "", ms[2]); total += ms[1] * 60 + ms[2]
    }
    printf "%.1f", total
  }')"
}

# vn_profile_phase FILE NAME WALL_SECONDS CPU_SECONDS
vn_profile_phase() {
  printf '%s\t%s\t%s\n' "$2" "$3" "$4" >>"$1"
}
