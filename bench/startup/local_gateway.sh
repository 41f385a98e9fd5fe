# Sourced by the benchmarks: start_local_gateway <gateway> <program folder> <scratch> [option…]
# starts the test gateway with made-up credentials (written once beside the program,
# owner-only), the demo account and the gateway options given, and sets gateway_pid and host
# ("127.0.0.1:<port>"). It may be called once per program folder; every gateway started is
# stopped at the exit.
start_local_gateway() {
  local gateway=$1 folder=$2 scratch=$3
  local credentials="$folder/zuzavu-credentials.ini"
  if [ ! -f "$credentials" ]; then
    (
      umask 077
      for set in 1 2 3; do
        printf '[Credentials%s]\nappId=%s\nappSecret=%s\nappCode=%s\n' "$set" \
          "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" "bench$set" \
          "$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')"
      done >"$credentials"
    )
  fi
  local out="$scratch/gateway.${#gateway_pids[@]}.out"
  "$gateway" --credentials "$credentials" --account demo:demo "${@:4}" >"$out" &
  gateway_pid=$!
  gateway_pids+=("$gateway_pid")
  for _ in $(seq 100); do grep -q '^listening ' "$out" && break; sleep 0.1; done
  host=$(sed -n 's/^listening //p' "$out")
  [ -n "$host" ]
}

# keep_program_settings <program folder> <scratch>: the zuzavu.ini beside the program, which the
# runs replace, is kept; when the script exits it is put back, the gateways stopped and the
# scratch folder removed. May be called once per program folder, with the same scratch.
gateway_pids=()
kept_folders=()
keep_program_settings() {
  local n=${#kept_folders[@]}
  kept_folders+=("$1")
  kept_scratch=$2
  if [ -f "$1/zuzavu.ini" ]; then cp "$1/zuzavu.ini" "$kept_scratch/kept.$n.ini"; fi
  trap restore_program_settings EXIT
  # A benchmark stopped by a signal puts the settings back too.
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

restore_program_settings() {
  local pid n
  for pid in "${gateway_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for n in "${!kept_folders[@]}"; do
    if [ -f "$kept_scratch/kept.$n.ini" ]; then
      cp "$kept_scratch/kept.$n.ini" "${kept_folders[$n]}/zuzavu.ini"
    else
      rm -f "${kept_folders[$n]}/zuzavu.ini"
    fi
  done
  rm -rf "$kept_scratch"
}
