// Headless Chromium from the system's package, driven by playwright-core,
// and the screenshots a person looks at: each page at a phone's width and
// at a desktop's.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

const kChromium = process.env.TARVO_CHROMIUM || '/usr/bin/chromium';
const kWidths = [390, 1280];

// This machine has no network but loopback: Chromium's own background
// connections would only fail, slowly and noisily.
const kQuietFlags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

function launchBrowser() {
  // Chromium's sandbox refuses to run as root.
  const sandbox = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath: kChromium, args: [...sandbox, ...kQuietFlags] });
}

// A page of its own (cookies and all) as an office PC in Germany shows it:
// date fields in the browser's German form.
function germanPage(browser) {
  return browser.newPage({ locale: 'de-DE' });
}

class Screenshots {
  constructor(dir) {
    this.dir = dir;
    this.tooWide = []; // pages a phone has to scroll sideways
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
  }

  // The whole page at each width, then the desktop width again for what follows.
  async take(page, name) {
    for (const width of kWidths) {
      await page.setViewportSize({ width, height: 800 });
      await page.screenshot({ path: path.join(this.dir, `${name}-${width}.png`), fullPage: true });
      const pageWidth = await page.evaluate(() => document.documentElement.scrollWidth);
      if (pageWidth > width) this.tooWide.push(`${name}: ${pageWidth} px wide at ${width} px`);
    }
  }
}

module.exports = { germanPage, launchBrowser, Screenshots };
