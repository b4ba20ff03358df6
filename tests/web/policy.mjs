// The page's policy: of inline code only its own scripts and style sheet run,
// each allowed by its sha256, and WebAssembly may compile the module; no
// 'unsafe-inline', no 'unsafe-eval'. The page runs under it, through its
// help, menu and editor, with no refusal reported; a script put into a copy
// of the page does not run, and the copy still works.
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { htmlPath, openPage, skipCheck, suite, runTo } from './lib.mjs';

const html = htmlPath();
const text = readFileSync(html, 'utf8');

const refused = (page) => page.evaluate(() => window.__ichiRefused || []);

await suite('policy', async (c, browser) => {
  const policy = (text.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/) || [])[1] || '';
  const directives = Object.fromEntries(policy.split(';').map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v]));
  c.eq(directives['default-src'], ["'none'"], 'nothing from anywhere by default');
  const sha = (body) => `'sha256-${createHash('sha256').update(body, 'utf8').digest('base64')}'`;
  const scripts = [...text.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => sha(m[1]));
  const styles = [...text.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((m) => sha(m[1]));
  c.eq(directives['script-src'], [...scripts, "'wasm-unsafe-eval'"], 'script-src: the three scripts by their hashes, and WebAssembly');
  c.eq(directives['style-src'], styles, 'style-src: the style sheet by its hash');
  c.eq(scripts.length, 3, 'the page has its three scripts');
  c.check(!/'unsafe-inline'|'unsafe-eval'|'unsafe-hashes'/.test(policy), `no unsafe source (${policy.slice(0, 60)}…)`);

  const where = (page) => {
    if (page.refusals === 'after the load') skipCheck(page, 'refusals during the load', 'its driver runs no script before the page');
  };
  {
    const page = await openPage(browser, html);
    where(page);
    await runTo(page, { scenario: 'a1', boxes: ['sen', 'iti', 'atai2'] });
    // The help's markup, the menu and the editor are built by the page's script.
    await page.keyboard.press('F1');
    await page.waitForFunction(() => !document.getElementById('help').hidden && document.getElementById('help-text').textContent.length > 100);
    await page.keyboard.press('Escape');
    // 問題を作る from the menu (Shift+F10), then closed.
    await page.keyboard.down('Shift');
    await page.keyboard.press('F10');
    await page.keyboard.up('Shift');
    await page.waitForFunction(() => !document.getElementById('menu').hidden);
    await page.click('#menu .item[data-id="makeProblem"]');
    await page.waitForFunction(() => !document.getElementById('editor').hidden);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('editor').hidden);
    c.eq(await refused(page), [], 'the page runs with nothing refused');
    c.eq(await page.errors(), [], 'and no script error');
    await page.close();
  }

  const dir = mkdtempSync(join(tmpdir(), 'ichi-policy-'));
  try {
    // A copy with a script of someone else's in it, as a changed handout might have.
    const copy = join(dir, 'copy.html');
    const injected = '<script>window.__injected = "ran"; document.title = "injected";</script>';
    writeFileSync(copy, text.replace('<body>', '<body>\n' + injected).replace('</body>', injected + '\n</body>'));
    const page = await browser.newPage();
    await page.goto(pathToFileURL(copy).href);
    await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
    c.eq(await page.evaluate(() => typeof window.__injected), 'undefined', 'the injected script does not run');
    c.check((await page.title()) !== 'injected', 'the title is the page\'s own');
    c.eq(await page.$eval('[data-name="a1"]', (e) => e.textContent), 'Ａさん', 'the copy still runs its own scripts');
    if (page.refusals === 'after the load') skipCheck(page, 'the refusal of the injected script', 'its driver runs no script before the page');
    else c.check((await refused(page)).length >= 2, `the policy says it refused both (${JSON.stringify(await refused(page))})`);
    await page.close();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
