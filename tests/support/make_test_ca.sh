#!/usr/bin/env bash
# make_test_ca.sh DIR [HOST...]
# Makes a throw-away certificate authority and one server certificate signed
# by it, valid for the platform host, localhost, 127.0.0.1, ::1 and every HOST
# given. Writes DIR/ca.crt, DIR/ca.key, DIR/server.crt, DIR/server.key and
# DIR/server-chain.pem (server certificate followed by the CA).
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: make_test_ca.sh DIR [HOST...]" >&2
  exit 2
fi
dir=$1
shift
mkdir -p "$dir"
cd "$dir"

names=("${TAMVO_PLATFORM_HOST:-app.tamvo.example}" localhost "$@")
san="IP:127.0.0.1,IP:::1"
declare -A seen=()
for n in "${names[@]}"; do
  if [ -n "$n" ] && [ -z "${seen[$n]:-}" ]; then
    seen[$n]=1
    san="$san,DNS:$n"
  fi
done

umask 077
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout ca.key -out ca.crt -days 2 -subj "/CN=Tamvo Test CA $$" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null

openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout server.key -out server.csr -subj "/CN=${names[0]}" 2>/dev/null

cat >server.ext <<EOF
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=$san
EOF
openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial \
  -days 2 -extfile server.ext -out server.crt 2>/dev/null
cat server.crt ca.crt >server-chain.pem
rm -f server.csr server.ext ca.srl
chmod 644 ca.crt server.crt server-chain.pem
