#!/usr/bin/env python3
# The display under idle and slow connections, on loopback: starts glossa on a fresh program folder,
# opens 1,000 idle connections, 12 that trickle a request a byte a second and a page that never
# reads, then times a real request for the page and the exit after SIGTERM.
#
# Usage: python3 bench/display_connections_probe.py BIN_DIR REPO_DIR
import os, re, signal, socket, subprocess, sys, tempfile, threading, time, shutil
bin_dir, repo = sys.argv[1], sys.argv[2]
folder = tempfile.mkdtemp()
shutil.copy(os.path.join(bin_dir, 'index.htm'), folder)
p = subprocess.Popen([os.path.join(bin_dir, 'glossa'), '--port', '0', '--device', os.path.join(repo, 'data/devices/handset.json'), '--program-folder', folder], stdout=subprocess.PIPE, text=True)
line = p.stdout.readline()
m = re.search(r'127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)', line)
port, token = int(m.group(1)), m.group(2)
socks = []
for i in range(1000):
    s = socket.create_connection(('127.0.0.1', port)); socks.append(s)
stop = False
def trickle():
    s = socket.create_connection(('127.0.0.1', port))
    for ch in b'GET / HTTP/1.1\r\nHost: x\r\n':
        if stop: return
        try: s.send(bytes([ch]))
        except OSError: return
        time.sleep(1)
ts = [threading.Thread(target=trickle, daemon=True) for _ in range(12)]
for t in ts: t.start()
# a page that reads nothing
d = socket.create_connection(('127.0.0.1', port))
d.send(f'GET /ws?token={token} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nOrigin: http://127.0.0.1:{port}\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n'.encode())
time.sleep(1)
t0 = time.time()
s = socket.create_connection(('127.0.0.1', port)); s.settimeout(5)
s.send(f'GET /?token={token} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nConnection: close\r\n\r\n'.encode())
try:
    print('page answered', s.recv(12), 'in %.1f ms' % ((time.time() - t0) * 1000))
except TimeoutError:
    print('page: no answer in 5 s')
t0 = time.time()
p.send_signal(signal.SIGTERM)
try:
    p.wait(90)
except subprocess.TimeoutExpired:
    print('still running 90 s after SIGTERM'); p.kill(); p.wait()
print('exit code', p.returncode, 'after SIGTERM in %.2f s' % (time.time() - t0))
stop = True
shutil.rmtree(folder)
