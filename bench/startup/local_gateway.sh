# Sourced by the benchmarks: start_local_gateway <gateway> <program folder> <scratch> starts the
# test gateway with made-up credentials (written once beside the program, owner-only) and the
# demo account, and sets gateway_pid and host ("127.0.0.1:<port>").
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
  "$gateway" --credentials "$credentials" --account demo:demo >"$scratch/gateway.out" &
  gateway_pid=$!
  for _ in $(seq 100); do grep -q '^listening ' "$scratch/gateway.out" && break; sleep 0.1; done
  host=$(sed -n 's/^listening //p' "$scratch/gateway.out")
  [ -n "$host" ]
}

# keep_program_settings <program folder> <scratch>: the zuzavu.ini beside the program, which the
# runs replace, is kept; when the script exits it is put back, the gateway stopped and the scratch
# folder removed.
keep_program_settings() {
  kept_folder=$1 kept_scratch=$2 gateway_pid=""
  if [ -f "$kept_folder/zuzavu.ini" ]; then cp "$kept_folder/zuzavu.ini" "$kept_scratch/kept.ini"; fi
  trap restore_program_settings EXIT
}

restore_program_settings() {
  [ -n "$gateway_pid" ] && kill "$gateway_pid" 2>/dev/null || true
  if [ -f "$kept_scratch/kept.ini" ]; then
    cp "$kept_scratch/kept.ini" "$kept_folder/zuzavu.ini"
  else
    rm -f "$kept_folder/zuzavu.ini"
  fi
  rm -rf "$kept_scratch"
}
