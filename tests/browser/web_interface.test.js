// The web interface as a person uses it, in headless Chromium: the program
// runs headless on the simulated PBX, which plays calls and answers the
// day/night switch; the test logs in, watches, filters, downloads, switches
// and logs out, and leaves screenshots of every page in screenshots/.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');

const { germanPage, launchBrowser, Screenshots } = require('./browser_session');
const { TarvoRig, freePort, listeningPorts } = require('./tarvo_rig');

const programs = { tarvo: process.env.TARVO_PATH, pbxsim: process.env.TARVO_PBXSIM_PATH };
const screenshots = new Screenshots(path.join(process.env.TARVO_TEST_DIR || __dirname, 'screenshots'));

const leser = { name: 'leser', role: 'lesen', password: 'Lesen ist erlaubt 1' };
const schalter = { name: 'schalter', role: 'schalten', password: 'Schalten darf ich 2' };

// An outgoing call right after the start, done before anyone looks; then
// every 12 s an incoming call on line 1 and, in a quiet spell after it,
// line 2 taken and freed on its own, so one round comes while "Live" is
// open however slowly the browser starts.
const kCaller = '0301234567';
const kDialled = '0891234';
// The page may group the digits ("030 1234567").
const kCallerShown = new RegExp(kCaller.split('').join('[\\s/-]?'));
const kScript = [
  `0.5 out 25 via 1 dial ${kDialled} talk 1`,
  ...[14, 26, 38].flatMap((at) => [
    `${at} in 1 ring 22 after 1 answer 22 talk 2 from ${kCaller}`,
    `${at + 6} matrix 1 23 on`,
    `${at + 8} matrix 1 23 off`,
  ]),
].join('\n') + '\n';

// Day/night: "set" (5), word 7, 130, then the mode: 1 is night.
const kSwitchToNight = '03 cc 05 07 82 01 ff 00';
const dayNightSets = (sim) => sim.lines.filter((line) => line.text.startsWith('03 cc 05 '));

async function logIn(page, base, user) {
  await page.goto(`${base}/anmelden`);
  await page.getByLabel('Benutzer').fill(user.name);
  await page.getByLabel('Passwort').fill(user.password);
  await Promise.all([page.waitForURL(`${base}/live`), page.getByRole('button', { name: 'Anmelden' }).click()]);
}

describe('web interface in a browser', () => {
  let tarvo;
  let browser;
  let base;

  before(async () => {
    const port = await freePort();
    base = `http://127.0.0.1:${port}`;
    tarvo = new TarvoRig(programs, { webzugang: `127.0.0.1:${port}`, users: [leser, schalter], script: kScript });
    [browser] = await Promise.all([launchBrowser(), tarvo.start().then(() => tarvo.webReady(base))]);
  });

  after(async () => {
    if (browser) await browser.close();
    if (!tarvo) return;
    const ended = await tarvo.stop();
    assert.deepEqual(ended, { code: 0, signal: null }, `tarvo did not end cleanly:\n${tarvo.output}`);
  });

  it('refuses a wrong password and lets a user in', async () => {
    const page = await germanPage(browser);
    await page.goto(`${base}/live`);
    assert.equal(new URL(page.url()).pathname, '/anmelden', 'without a session "Live" leads to the login');
    await screenshots.take(page, 'anmelden');
    await page.getByLabel('Benutzer').fill(leser.name);
    await page.getByLabel('Passwort').fill('falsch');
    await page.getByRole('button', { name: 'Anmelden' }).click();
    await page.getByRole('alert').filter({ hasText: 'Benutzer oder Passwort falsch.' }).waitFor();
    await logIn(page, base, leser);
    await page.close();
  });

  describe('as a reader', () => {
    let page;
    before(async () => {
      page = await germanPage(browser);
      await logIn(page, base, leser);
    });
    after(() => page.close());

    it('shows a call on "Live" as it happens, without a reload', { timeout: 60000 }, async () => {
      await screenshots.take(page, 'live');
      await page.evaluate(() => { window.sameDocument = true; });
      // A call begun after the page was loaded, ended, with the caller the
      // card reported, in any line's column.
      const rows = Object.fromEntries((await page.locator('#wege tbody th').allInnerTexts())
        .map((caption, row) => [caption.trim(), row]));
      const shownBefore = await page.locator(`#wege td[data-zeile="${rows['Beginn:']}"]`).allInnerTexts();
      await page.waitForFunction(({ rows, shownBefore, caller }) => {
        const text = (row, column) =>
          document.querySelector(`#wege td[data-zeile="${row}"][data-weg="${column}"]`).textContent;
        return shownBefore.some((begin, column) => text(rows['Wahl:'], column) === caller
          && text(rows['Beginn:'], column) !== begin && text(rows['Ende:'], column) !== '');
      }, { rows, shownBefore, caller: kCaller }, { timeout: 45000 });
      assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page was reloaded');
      await screenshots.take(page, 'live-nach-anruf');
    });

    it('turns a line lamp within 200 ms of the PBX\'s message', { timeout: 60000 }, async (t) => {
      // Line 2 is taken and freed with nothing else on the link around it,
      // so the simulator's last message before each change caused it.
      await page.evaluate(() => {
        window.lampChanges = [];
        const lamp = document.querySelector('#lampen li[data-lampe="i_a1"]');
        new MutationObserver(() => window.lampChanges.push({ at: Date.now(), light: lamp.className }))
          .observe(lamp, { attributes: true, attributeFilter: ['class'] });
      });
      await page.waitForFunction(() => window.lampChanges.some((change, i) =>
        /\bgruen\b/.test(change.light) && window.lampChanges.slice(0, i).some((c) => /\brot\b/.test(c.light))),
      null, { timeout: 45000 });
      const changes = await page.evaluate(() => window.lampChanges);
      const sent = tarvo.sim.sent();
      const delays = changes.map((change) => {
        const cause = sent.filter((line) => line.at <= change.at).pop();
        return { light: change.light, message: cause.text, ms: change.at - cause.at };
      });
      t.diagnostic(delays.map((delay) => `${delay.light}: ${delay.ms} ms after "${delay.message}"`).join('; '));
      for (const delay of delays) assert.ok(delay.ms <= 200, JSON.stringify(delays));
    });

    it('lists the call under "Letzte Anrufe" without a reload', async () => {
      await page.locator('#ereignisse li', { hasText: kCallerShown }).first().waitFor({ timeout: 5000 });
      assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page was reloaded');
    });

    it('lists the call in "Anrufliste" and narrows the list by its number', async () => {
      await page.locator('nav a[href="/anrufliste"]').click();
      await page.waitForURL(`${base}/anrufliste`);
      // The history is written on a thread of its own: give it a moment.
      for (let tries = 0; !(await page.locator('main tbody tr', { hasText: kCallerShown }).count()) && tries < 20; ++tries) {
        await page.waitForTimeout(250);
        await page.reload();
      }
      const rows = page.locator('main tbody tr');
      const allRows = await rows.count();
      assert.ok(await rows.filter({ hasText: kCallerShown }).count() >= 1, await page.locator('main').innerText());
      await screenshots.take(page, 'anrufliste');

      const filter = page.locator('main form').filter({ has: page.locator('input') }).first();
      await filter.locator('input[type="search"], input[type="text"], input:not([type])').first().fill(kCaller);
      await filter.locator('button[type="submit"], input[type="submit"]').first().click();
      await page.waitForURL((url) => url.search.includes(kCaller));
      const shown = await rows.allInnerTexts();
      assert.ok(shown.length >= 1 && shown.length < allRows, `${allRows} rows, then ${JSON.stringify(shown)}`);
      for (const row of shown) assert.match(row, kCallerShown);
      await screenshots.take(page, 'anrufliste-gefiltert');
    });

    it('downloads the list as CSV, a header line first', async () => {
      const link = page.locator('a[href^="/anrufliste.csv"]').first();
      const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
      const text = fs.readFileSync(await download.path(), 'utf8').replace(/^\uFEFF/, '');
      const [header, ...calls] = text.split(/\r?\n/).filter((line) => line !== '');
      assert.match(header, /^"?Datum"?[;,]/);
      assert.match(header, /Rufnummer/);
      assert.ok(calls.some((line) => line.includes(kCaller)), text);
    });

    it('shows "Auswertung" with the calls counted', async () => {
      await page.locator('nav a[href="/auswertung"]').click();
      await page.waitForURL(`${base}/auswertung`);
      await page.getByRole('heading', { level: 1, name: 'Auswertung' }).first().waitFor();
      // Among its figures, a table names the caller.
      assert.ok(await page.locator('main table', { hasText: kCallerShown }).count() >= 1,
        await page.locator('main').innerText());
      await screenshots.take(page, 'auswertung');
    });

    it('offers no day/night switch', async () => {
      assert.equal(await page.locator('nav a[href="/tagnacht"]').count(), 0);
      for (const ask of [
        () => page.goto(`${base}/tagnacht`),
        async () => page.request.post(`${base}/tagnacht`, {
          form: { csrf: await page.locator('meta[name="csrf"]').getAttribute('content'), ziel: 'nacht', bestaetigt: 'ja' },
        }),
      ]) {
        const answer = await ask();
        assert.equal(answer.status(), 403);
      }
      assert.deepEqual(dayNightSets(tarvo.sim), [], 'a reader switched the PBX');
    });

    it('logs out: "Live" and its stream then want a login, even with the old cookie', async () => {
      await page.goto(`${base}/live`);
      const cookies = await page.context().cookies(base);
      assert.equal(cookies.length, 1);
      await Promise.all([page.waitForURL(`${base}/anmelden`), page.getByRole('button', { name: 'Abmelden' }).click()]);
      await page.goto(`${base}/live`);
      assert.equal(new URL(page.url()).pathname, '/anmelden');
      assert.equal((await page.request.get(`${base}/live/ereignisse`)).status(), 401);
      // A copy of the cookie kept from before is worth nothing now.
      const replayed = await fetch(`${base}/live`,
        { redirect: 'manual', headers: { cookie: `${cookies[0].name}=${cookies[0].value}` } });
      assert.equal(replayed.status, 303);
      assert.equal(replayed.headers.get('location'), '/anmelden');
    });
  });

  describe('as a switcher', () => {
    let page;
    before(async () => {
      page = await germanPage(browser);
      await logIn(page, base, schalter);
    });
    after(() => page.close());

    it('switches the PBX to night after the question, and the PBX gets exactly the command', async () => {
      await page.locator('nav a[href="/tagnacht"]').click();
      await page.locator('#tagnacht').filter({ hasText: 'Die Anlage ist auf Tag geschaltet.' }).waitFor();
      await screenshots.take(page, 'tagnacht');

      await page.locator('#umschalten').click();
      await page.getByText('Änderung zur Anlage übertragen?').waitFor();
      await screenshots.take(page, 'tagnacht-frage');
      assert.deepEqual(dayNightSets(tarvo.sim), [], 'switched before the answer to the question');

      await page.getByRole('button', { name: 'Ja' }).click();
      await page.locator('#tagnacht').filter({ hasText: 'Die Anlage meldet: Nacht.' }).waitFor();
      await screenshots.take(page, 'tagnacht-antwort');
      assert.deepEqual(dayNightSets(tarvo.sim).map((line) => line.text), [kSwitchToNight]);
    });
  });

  // Wide tables scroll in their own box; the page itself never sideways.
  it('fits every page into a phone\'s width', () => {
    assert.deepEqual(screenshots.tooWide, []);
  });

  it('opens its port only while Webzugang is set', async () => {
    const port = Number(new URL(base).port);
    assert.deepEqual(listeningPorts(tarvo.process.pid), [port]);
    const without = new TarvoRig(programs, { webzugang: '' });
    try {
      await without.start();
      assert.deepEqual(listeningPorts(without.process.pid), []);
    } finally {
      await without.stop();
    }
  });
});
