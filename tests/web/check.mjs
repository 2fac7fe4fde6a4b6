// The browser version played in headless Chromium (SwiftShader's WebGL2) on
// 127.0.0.1, as a player's phone would play it: it loads with no console
// error, draws its first frame, a touch drag walks the figure, the back
// gesture stays in the game (it closes the top panel), a reload and
// a killed browser keep the save, a damaged stored file is recovered from
// its backup, and a second visit starts with no network from the service
// worker. Prints one line per check and "N passed, N failed" last.
//
//   node check.mjs --site build/web/site [--chromium PATH]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { onPath, openBrowser, openGame, report, serve } from "./browser.mjs";

const options = parseArguments(process.argv.slice(2));

function parseArguments(args) {
  const parsed = { site: null, chromium: process.env.CHROMIUM || "chromium" };
  for (let i = 0; i < args.length; i += 2) {
    const name = args[i].replace(/^--/, "");
    if (!(name in parsed) || args[i + 1] === undefined)
      throw new Error(`check: unknown argument ${args[i]}`);
    parsed[name] = args[i + 1];
  }
  if (!parsed.site)
    throw new Error("check: --site FOLDER is needed");
  parsed.chromium = onPath(parsed.chromium);
  return parsed;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until the self-playing shop has earned or spent some money.
async function moneyMoved(page) {
  await page.waitForFunction(
    () => JSON.parse(Module.UTF8ToString(Module._shopfloor_report())).prefs.Money !== "100",
    { timeout: 180000, polling: 250 });
}

// Waits until the saved money has stood still for a second (so its commit
// and the copy after it are done), and gives it.
async function settledMoney(page) {
  let last = (await report(page)).prefs.Money;
  let since = Date.now();
  for (const start = Date.now(); Date.now() - start < 60000; await sleep(100)) {
    const money = (await report(page)).prefs.Money;
    if (money !== last) {
      last = money;
      since = Date.now();
    } else if (Date.now() - since >= 1000) {
      return money;
    }
  }
  throw new Error("the money never stood still for a second");
}

async function drag(page, from, to, steps) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps,
      from.y + ((to.y - from.y) * i) / steps);
    await sleep(30);
  }
  await sleep(800);
  await page.touchscreen.touchEnd();
}

const results = [];
let browser = null;
// One check; whatever it leaves open is closed after it, so the next one
// starts with no game holding the save.
async function check(name, body) {
  try {
    const detail = await body();
    results.push(true);
    console.log(`ok: ${name}${detail ? ` (${detail})` : ""}`);
  } catch (error) {
    results.push(false);
    console.log(`FAILED: ${name}: ${error.message}`);
  }
  for (const page of await browser.pages().catch(() => []))
    await page.close().catch(() => {});
}

function expect(condition, what) {
  if (!condition)
    throw new Error(what);
}

async function main() {
  const profile = mkdtempSync(path.join(tmpdir(), "shopfloor-chromium-"));
  const server = await serve(options.site);
  browser = await openBrowser(options.chromium, profile);
  try {
    await check("the page loads with no console error and draws its first frame", async () => {
      const page = await openGame(browser, server.address);
      await sleep(1000);
      expect(page.errors.length === 0, `console errors: ${page.errors.join(" | ")}`);
      const shown = await page.evaluate(() => ({
        canvas: [canvas.width, canvas.height],
        line: document.getElementById("line").textContent,
      }));
      expect(shown.canvas[0] > 0 && shown.canvas[1] > 0, `canvas ${shown.canvas}`);
      expect(shown.line === "", `the page still says "${shown.line}"`);
      await page.close();
    });

    await check("a touch drag walks the figure", async () => {
      const page = await openGame(browser, server.address);
      await sleep(500);
      const before = (await report(page)).prefs;
      await drag(page, { x: 206, y: 600 }, { x: 306, y: 600 }, 10);
      await sleep(500);
      const after = (await report(page)).prefs;
      const moved = Math.hypot(after.posx - before.posx, after.posz - before.posz);
      expect(moved > 0.5, `the figure moved ${moved.toFixed(2)} units`);
      expect(page.errors.length === 0, `console errors: ${page.errors.join(" | ")}`);
      return `${moved.toFixed(1)} units`;
    });

    let money = null;
    await check("a reload keeps the money", async () => {
      const page = await openGame(browser, server.address, "?autoplay");
      await moneyMoved(page);
      money = await settledMoney(page);
      await page.goto(server.address);
      await page.waitForFunction(() => window.shopfloorFirstFrame !== undefined, { timeout: 60000 });
      const kept = (await report(page)).prefs.Money;
      expect(kept === money, `the money was ${money} and came back as ${kept}`);
      return `money ${money}`;
    });

    await check("the back gesture stays in the game", async () => {
      const page = await openGame(browser, server.address);
      const before = (await report(page)).frames;
      await page.goBack();
      await sleep(1000);
      const after = (await report(page)).frames;
      expect(page.url() === server.address, `back left the game for ${page.url()}`);
      expect(after > before, "the game stopped after the back gesture");
      expect(page.errors.length === 0, `console errors: ${page.errors.join(" | ")}`);
    });

    await check("a second tab is refused with one line", async () => {
      const first = await openGame(browser, server.address);
      const second = await browser.newPage();
      await second.goto(server.address);
      await second.waitForFunction(
        () => document.getElementById("line").textContent.includes("another tab"), { timeout: 30000 });
      const started = await second.evaluate(() => window.shopfloorFirstFrame !== undefined);
      expect(!started, "the second tab started a game");
      await second.close();
      await first.close();
    });

    await check("a killed browser keeps the save", async () => {
      const page = await openGame(browser, server.address, "?autoplay");
      await sleep(5000);
      money = await settledMoney(page);
      browser.process().kill("SIGKILL");
      await sleep(500);
      browser = await openBrowser(options.chromium, profile);
      const again = await openGame(browser, server.address);
      const kept = (await report(again)).prefs.Money;
      expect(kept === money, `the money was ${money} and came back as ${kept}`);
      return `money ${money}`;
    });

    await check("a damaged stored file is put aside and the backup restored", async () => {
      // This start found a sound store and refreshed its backup.
      const page = await openGame(browser, server.address);
      const backedUp = (await report(page)).prefs.Money;
      await page.evaluate(() => new Promise((resolve, reject) => {
        Module.FS.writeFile("/save/prefs.sqlite3", "this is not a saved game, it is a damaged one");
        for (const companion of ["-wal", "-shm"]) {
          try { Module.FS.unlink("/save/prefs.sqlite3" + companion); } catch (missing) { /* none */ }
        }
        Module.FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
      }));
      browser.process().kill("SIGKILL");
      await sleep(500);
      browser = await openBrowser(options.chromium, profile);
      const again = await openGame(browser, server.address);
      const restored = (await report(again)).prefs.Money;
      const folder = await again.evaluate(() => Module.FS.readdir("/save"));
      expect(restored === backedUp, `the backup held ${backedUp}, the game started with ${restored}`);
      expect(folder.some((name) => name.startsWith("prefs.sqlite3.corrupt-")),
        `the damaged file was not kept aside: ${folder.join(", ")}`);
      expect(again.errors.length === 0, `console errors: ${again.errors.join(" | ")}`);
      await again.close();
    });

    await check("with no network a second visit starts from the service worker", async () => {
      const page = await browser.newPage();
      await page.goto(server.address);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
        { timeout: 30000 });
      await page.close();
      server.stop();
      const offline = await openGame(browser, server.address);
      expect(offline.errors.length === 0, `console errors: ${offline.errors.join(" | ")}`);
      await offline.close();
    });
  } finally {
    await browser.close().catch(() => {});
    server.stop();
    rmSync(profile, { recursive: true, force: true });
  }
  const passed = results.filter(Boolean).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exit(passed === results.length ? 0 : 1);
}

await main();
