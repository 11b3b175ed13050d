#!/usr/bin/env python3
# The program's own share of a keystroke, without a browser: a WebSocket client on loopback sends the
# dictionary box's text as the page does and times each answering scene patch.
#
# Usage: python3 bench/display_round_trip.py BIN_DIR
import socket, os, re, sys, json, time, struct, base64, subprocess, tempfile, shutil
bin_dir = sys.argv[1]
folder = tempfile.mkdtemp()
for e in ['lxdict.lxd','template.htm','index.htm']: shutil.copy(os.path.join(bin_dir,e), folder)
p = subprocess.Popen([os.path.join(bin_dir,'glossa'),'--port','0','--program-folder',folder], stdout=subprocess.PIPE, text=True)
m = re.search(r'127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)', p.stdout.readline()); port, token = int(m.group(1)), m.group(2)
s = socket.create_connection(('127.0.0.1', port)); s.settimeout(2); s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
key = base64.b64encode(os.urandom(16)).decode()
s.send(f'GET /ws?token={token} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nOrigin: http://127.0.0.1:{port}\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: {key}\r\n\r\n'.encode())
buf = b''
while b'\r\n\r\n' not in buf: buf += s.recv(65536)
buf = buf.split(b'\r\n\r\n',1)[1]
def recv_msg():
    global buf
    while True:
        if len(buf) >= 2:
            b1 = buf[1] & 127; off = 2
            if b1 == 126: 
                if len(buf) < 4: buf += s.recv(65536); continue
                b1 = struct.unpack('>H', buf[2:4])[0]; off = 4
            elif b1 == 127:
                if len(buf) < 10: buf += s.recv(65536); continue
                b1 = struct.unpack('>Q', buf[2:10])[0]; off = 10
            if len(buf) >= off + b1:
                op = buf[0] & 15
                data = buf[off:off+b1]; buf = buf[off+b1:]
                if op == 1: return data
                continue
        buf += s.recv(1 << 20)
def send_msg(text):
    d = text.encode(); mask = os.urandom(4)
    hdr = bytes([0x81]) + (bytes([0x80 | len(d)]) if len(d) < 126 else bytes([0x80 | 126]) + struct.pack('>H', len(d)))
    s.send(hdr + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(d)))
scene = json.loads(recv_msg())
ctl = [c for k, c in scene['controls'].items() if c.get('kind') == 'edit' and c.get('id') == 401][0]
times = []
words = ['apple','water','house','light','music','paper','table','river']
for r in range(8):
    for w in words:
        for i in range(1, len(w)+1):
            t = time.perf_counter(); send_msg(json.dumps({'type':'text','key':ctl['key'],'text':w[:i]}))
            while True:
                m = json.loads(recv_msg())
                if m.get('type') == 'patch': break
            times.append((time.perf_counter() - t) * 1000)
        send_msg(json.dumps({'type':'text','key':ctl['key'],'text':''})); time.sleep(0.02)
        s.setblocking(False)
        try:
            while True: buf += s.recv(1 << 20)
        except BlockingIOError: pass
        s.setblocking(True); s.settimeout(2); buf = b''
times.sort(); print('program round trip: median %.2f ms p95 %.2f ms n=%d' % (times[len(times)//2], times[int(len(times)*0.95)], len(times)))
p.terminate(); p.wait(); shutil.rmtree(folder)
