// The simulated PBX and `tarvo --headless` as child processes of the
// browser test, each in a scratch folder of its own, with the web users the
// test logs in as.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

// The message the program sends to switch the PBX's diagnostic mode on:
// from then on the simulator plays its script, so its arrival is the
// script's time zero and shows that the program is up.
const kDiagnosticOn = '03 dd 00 69 83 5a 96 a5';

function waitFor(what, condition, timeoutMs) {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const timer = setInterval(() => {
      const value = condition();
      if (value) {
        clearInterval(timer);
        resolve(value);
      } else if (Date.now() - started > timeoutMs) {
        clearInterval(timer);
        reject(new Error(`no ${what} within ${timeoutMs} ms`));
      }
    }, 20);
  });
}

// A port nobody listens on now; the program gets it a moment later.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The TCP ports process `pid` listens on, read from /proc: its sockets'
// inodes, matched against the kernel's tables of listening sockets.
function listeningPorts(pid) {
  const inodes = new Set();
  for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
    try {
      const target = fs.readlinkSync(`/proc/${pid}/fd/${fd}`);
      const match = /^socket:\[(\d+)\]$/.exec(target);
      if (match) inodes.add(match[1]);
    } catch {
      // closed while we looked
    }
  }
  const ports = [];
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    if (!fs.existsSync(table)) continue;
    for (const line of fs.readFileSync(table, 'utf8').split('\n').slice(1)) {
      const fields = line.trim().split(/\s+/);
      const listening = fields[3] === '0A';
      if (listening && inodes.has(fields[9])) ports.push(parseInt(fields[1].split(':')[1], 16));
    }
  }
  return ports;
}

// The simulator with --log: every message it received, and every one it
// sent ("sent ..."), each with the time this process read the line.
class Simulator {
  constructor(program, dir, script) {
    this.link = path.join(dir, 'pbx');
    this.card = path.join(dir, 'capi');
    this.lines = [];
    // The ISDN card tells the program who calls.
    const args = ['--link', this.link, '--capi', this.card, '--log'];
    if (script) {
      const scriptFile = path.join(dir, 'anrufe.txt');
      fs.writeFileSync(scriptFile, script);
      args.push('--script', scriptFile);
    }
    this.process = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    this.errors = '';
    this.process.stderr.on('data', (chunk) => { this.errors += chunk; });
    let partial = '';
    this.process.stdout.on('data', (chunk) => {
      const at = Date.now();
      const parts = (partial + chunk).split('\n');
      partial = parts.pop();
      for (const text of parts) this.lines.push({ at, text });
    });
  }

  started() {
    return waitFor(`simulator link ${this.link} (${this.errors})`,
      () => fs.existsSync(this.link) && fs.existsSync(this.card), 10000);
  }

  received(hex) {
    return this.lines.filter((line) => line.text === hex);
  }

  sent() {
    return this.lines.filter((line) => line.text.startsWith('sent '));
  }

  async diagnosticOn() {
    return (await waitFor('diagnostic mode switched on', () => this.received(kDiagnosticOn)[0], 30000)).at;
  }
}

class TarvoRig {
  constructor(programs, { webzugang, users = [], script } = {}) {
    this.programs = programs;
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvo-browser-'));
    this.settingsFile = path.join(this.dir, 'tarvo.conf');
    this.sim = new Simulator(programs.pbxsim, this.dir, script);
    this.webzugang = webzugang;
    this.users = users;
    this.output = '';
  }

  environment() {
    const env = { ...process.env, XDG_DATA_HOME: path.join(this.dir, 'daten'), ASAN_OPTIONS: 'detect_leaks=0',
      TARVO_CAPI_SOCKET: this.sim.card };
    for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM', 'TARVO_COM1']) delete env[name];
    return env;
  }

  // `tarvo --web-benutzer NAME --rolle ROLE` as an admin runs it, the
  // password typed twice on standard input.
  addUser({ name, role, password }) {
    return new Promise((resolve, reject) => {
      const child = spawn(this.programs.tarvo,
        ['--settings', this.settingsFile, '--web-benutzer', name, '--rolle', role],
        { env: this.environment(), stdio: ['pipe', 'pipe', 'pipe'] });
      let said = '';
      child.stdout.on('data', (chunk) => { said += chunk; });
      child.stderr.on('data', (chunk) => { said += chunk; });
      child.on('error', reject);
      child.on('close', (code) => (code === 0 ? resolve() : reject(new Error(`--web-benutzer ${name}: ${code}\n${said}`))));
      child.stdin.end(`${password}\n${password}\n`);
    });
  }

  async start() {
    await this.sim.started();
    // The PBX's configuration is read at the start: day/night needs it.
    fs.writeFileSync(this.settingsFile, [
      '[General]', 'ComPort=1', `ComDevice=${this.sim.link}`, 'ISDN-Karte=True', `Webzugang=${this.webzugang ?? ''}`,
      '[Start]', 'LoadKonf_Anlage=True', '',
    ].join('\n'));
    for (const user of this.users) await this.addUser(user);
    this.process = spawn(this.programs.tarvo, ['--headless', '--settings', this.settingsFile],
      { env: this.environment(), stdio: ['ignore', 'pipe', 'pipe'] });
    this.process.stdout.on('data', (chunk) => { this.output += chunk; });
    this.process.stderr.on('data', (chunk) => { this.output += chunk; });
    this.exited = new Promise((resolve) => this.process.on('exit', (code, signal) => resolve({ code, signal })));
    await Promise.race([
      this.sim.diagnosticOn(),
      this.exited.then((how) => { throw new Error(`tarvo ended early (${JSON.stringify(how)}):\n${this.output}`); }),
    ]);
  }

  // Waits until the web server answers, for a program started with Webzugang.
  async webReady(base) {
    const started = Date.now();
    for (;;) {
      try {
        await fetch(`${base}/anmelden`);
        return;
      } catch (error) {
        if (Date.now() - started > 15000) throw new Error(`${base} never answered: ${error}\n${this.output}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    }
  }

  // SIGTERM as a service manager sends it; the program must end cleanly.
  async stop() {
    let ended = null;
    if (this.process && this.process.exitCode === null && this.process.signalCode === null) {
      this.process.kill('SIGTERM');
      let timer;
      ended = await Promise.race([this.exited, new Promise((resolve) => { timer = setTimeout(resolve, 15000, null); })]);
      clearTimeout(timer);
      if (!ended) this.process.kill('SIGKILL');
    }
    this.sim.process.kill('SIGTERM');
    fs.rmSync(this.dir, { recursive: true, force: true });
    return ended;
  }
}

module.exports = { TarvoRig, freePort, listeningPorts };
