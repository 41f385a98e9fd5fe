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
