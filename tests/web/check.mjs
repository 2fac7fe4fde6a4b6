// The browser version played in headless Chromium (SwiftShader's WebGL2) on
// 127.0.0.1, as a player's phone would play it: it loads with no console
// error, draws its first frame, a touch drag walks the figure, a reload
// and a killed browser keep the save, the back gesture closes the panel on
// top, the game's buzzes reach navigator.vibrate (and a browser without it
// shows no error), the sound starts at the first touch, a hidden page holds
// the game and its sound, a damaged stored file is recovered from its
// backup, scripts/web --host serves where it is asked, and a second visit
// starts with no network from the service worker. Prints one line per
// check and "N passed, N failed" last.
//
//   node check.mjs --site build/web/site [--chromium PATH] [--only TEXT]
// (--only runs just the checks whose names hold TEXT.)
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { connect } from "node:net";
import {
  look, onPath, openBrowser, openGame, report, serve, startServer, waitInPage,
} from "./browser.mjs";

const options = parseArguments(process.argv.slice(2));

function parseArguments(args) {
  const parsed = { site: null, chromium: process.env.CHROMIUM || "chromium", only: "" };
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
  const start = (await report(page)).prefs.Money;
  await page.waitForFunction(
    (money) => JSON.parse(Module.UTF8ToString(Module._shopfloor_report())).prefs.Money !== money,
    { timeout: 180000, polling: 250 }, start);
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

// The options button, at the top left of the upright phone's screen.
const optionsButton = { x: 50, y: 26 };
const topPanel = "Module.UTF8ToString(Module._shopfloor_top_panel())";
const soundState = "Module.SDL2.audioContext.state";

// A touch held for `ms` where it began.
async function press(page, at, ms) {
  await page.touchscreen.touchStart(at.x, at.y);
  await sleep(ms);
  await page.touchscreen.touchEnd();
}

// A navigator.vibrate for the page that keeps each buzz asked for in `buzzes`.
function plantVibrate(page) {
  return page.evaluateOnNewDocument(() => {
    window.buzzes = [];
    Object.defineProperty(Navigator.prototype, "vibrate", {
      configurable: true,
      value: (ms) => {
        window.buzzes.push(ms);
        return true;
      },
    });
  });
}

// The page's time of each change between hidden and shown, kept in
// `visibility`, and the game's seconds at each animation frame, in `steps`.
function recordFrames(page) {
  return page.evaluateOnNewDocument(() => {
    window.visibility = [];
    document.addEventListener("visibilitychange", () => window.visibility.push(performance.now()));
    window.steps = [];
    const record = () => {
      requestAnimationFrame(record);
      // Nothing to read until the game has started.
      const report = window.shopfloorFirstFrame && Module.UTF8ToString(Module._shopfloor_report());
      if (report)
        window.steps.push({ at: performance.now(), game: JSON.parse(report).gameSeconds });
    };
    requestAnimationFrame(record);
  });
}

// An analyser on the game's sound where it leaves for the speakers.
function listenToSound(page) {
  return look(page, `(() => {
    window.analyser = Module.SDL2.audioContext.createAnalyser();
    Module.SDL2.audio.scriptProcessorNode.connect(analyser);
    return true;
  })()`);
}

// The loudest sample the analyser hears in half a second, as a share of full scale.
function loudest(page) {
  return look(page, `new Promise((resolve) => {
    const samples = new Float32Array(analyser.fftSize);
    let peak = 0;
    let reads = 0;
    const read = () => {
      analyser.getFloatTimeDomainData(samples);
      for (const sample of samples)
        peak = Math.max(peak, Math.abs(sample));
      if (++reads < 10)
        setTimeout(read, 50);
      else
        resolve(peak);
    };
    read();
  })`);
}

function gameSeconds(page) {
  return look(page, "JSON.parse(Module.UTF8ToString(Module._shopfloor_report())).gameSeconds");
}

// Whether anything takes a connection on that address.
function answers(host, port) {
  return new Promise((resolve) => {
    const socket = connect({ host, port }, () => {
      socket.destroy();
      resolve(true);
    });
    socket.on("error", () => resolve(false));
  });
}

const results = [];
let browser = null;
// One check; whatever it leaves open is closed after it, so the next one
// starts with no game holding the save.
async function check(name, body) {
  if (!name.includes(options.only))
    return;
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

    await check("the back gesture closes the panel on top and stays in the game", async () => {
      const page = await openGame(browser, server.address);
      // A long press on the options button opens the information screen, a tap the options panel.
      for (const [hold, panel] of [[1000, "info"], [100, "options"]]) {
        await press(page, optionsButton, hold);
        await waitInPage(page, `${topPanel} === "${panel}"`, 5000);
        const before = (await report(page)).frames;
        await page.goBack();
        await waitInPage(page, `${topPanel} === "none"`, 3000);
        const after = (await report(page)).frames;
        expect(page.url() === server.address, `back left the game for ${page.url()}`);
        expect(after > before, `the game stopped after the back gesture closed the ${panel} panel`);
      }
      expect(page.errors.length === 0, `console errors: ${page.errors.join(" | ")}`);
    });

    await check("the game's buzzes reach navigator.vibrate from the first touch on", async () => {
      const page = await openGame(browser, server.address, "?autoplay", plantVibrate);
      // The self-playing figure takes devices (a 20 ms buzz each) before any touch,
      // when the browser would refuse every buzz with an error.
      await sleep(4000);
      expect((await look(page, "buzzes.length")) === 0, "the game buzzed before the first touch");
      await page.touchscreen.tap(206, 600);
      await waitInPage(page, "buzzes.includes(20)", 15000);
      const buzzes = await look(page, "buzzes");
      expect(buzzes.every((ms) => ms === 10 || ms === 20), `buzzes of ${buzzes.join(", ")} ms`);
      expect(page.errors.length === 0, `console errors: ${page.errors.join(" | ")}`);
      return `${buzzes.length} asked for after the touch`;
    });

    await check("a browser without navigator.vibrate plays the buzzing game with no error", async () => {
      const page = await openGame(browser, server.address, "?autoplay", (fresh) =>
        fresh.evaluateOnNewDocument(() => delete Navigator.prototype.vibrate));
      await page.touchscreen.tap(206, 600);
      await sleep(4000);
      expect(await look(page, "navigator.vibrate === undefined"), "the page has navigator.vibrate");
      expect(page.errors.length === 0, `console errors: ${page.errors.join(" | ")}`);
    });

    await check("the sound is held until the first touch and then plays", async () => {
      const page = await openGame(browser, server.address);
      await listenToSound(page);
      await sleep(300);
      expect((await look(page, soundState)) === "suspended", `the sound is ${await look(page, soundState)}`);
      expect((await loudest(page)) === 0, "the game was heard before the first touch");
      await page.touchscreen.tap(206, 600);
      await waitInPage(page, `${soundState} === "running"`, 5000);
      const heard = await loudest(page);
      expect(heard > 0.001, `the game's sound after the touch peaks at ${heard}`);
      return `peak ${heard.toFixed(3)}`;
    });

    await check("a hidden page holds the game and its sound, and the time away is no game time", async () => {
      const page = await openGame(browser, server.address, "?autoplay", recordFrames);
      await page.touchscreen.tap(206, 600);
      await waitInPage(page, `${soundState} === "running"`, 5000);
      await listenToSound(page);
      const other = await browser.newPage();
      await other.bringToFront();
      await waitInPage(page, "document.hidden", 5000);
      const hidden = await gameSeconds(page);
      await sleep(2000);
      const stillHidden = await gameSeconds(page);
      const heardHidden = await loudest(page);
      await page.bringToFront();
      await other.close();
      await waitInPage(page, "!document.hidden", 5000);
      await sleep(1000);
      const again = await gameSeconds(page);
      const heardAgain = await loudest(page);
      expect(stillHidden === hidden, `the game ran ${stillHidden - hidden} s while hidden`);
      expect(heardHidden === 0, `the hidden page was heard at ${heardHidden}`);
      expect(again - hidden > 0.2, `the game ran ${again - hidden} s in the second after it was shown`);
      expect(heardAgain > 0.001, "the sound did not come back");
      // From the last frame before the page was hidden to the second after it
      // was shown: one frame's game time, not the time away.
      const { away, carried } = await look(page, `(() => {
        const shown = visibility.at(-1);
        const after = steps.findIndex((step) => step.at > shown);
        if (after < 1)
          throw new Error("no frame recorded on both sides of the time away");
        return { away: (shown - visibility.at(-2)) / 1000, carried: steps[after + 1].game - steps[after - 1].game };
      })()`);
      expect(carried < 0.2, `the frames across the ${away.toFixed(1)} s away ran ${carried.toFixed(3)} s of game`);
      return `${away.toFixed(1)} s away, ${carried.toFixed(3)} s of game across it`;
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

    await check("scripts/web --host serves on that address alone and prints it", async () => {
      // It serves the repository's own build/web/site, which scripts/test has just built.
      const served = await startServer("scripts/web", ["--host", "127.0.0.2", "--port", "0"]);
      try {
        const address = new URL(served.address);
        expect(address.hostname === "127.0.0.2", `it printed ${served.address}`);
        expect(!(await answers("127.0.0.1", address.port)), `127.0.0.1:${address.port} answers too`);
        const page = await openGame(browser, served.address);
        expect(page.errors.length === 0, `console errors: ${page.errors.join(" | ")}`);
        return served.address;
      } finally {
        served.stop();
      }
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
