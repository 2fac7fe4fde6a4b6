// The browser version's costs, measured beside the native game in one run
// (not a test: nothing here passes or fails). Prints medians:
//  - the download: each file of the site, raw and gzip -9, and the total;
//  - the first frame on a fresh profile and on a reload (service worker);
//  - the simulation: a headless autoplay under node against the native
//    program, alternating, and their ratio; and the same for the next as
//    long again, past the wasm's warm-up;
//  - one frame at 320x180 and 1280x720, empty and with 200 customers
//    standing on the floor (the native figures: bench_RenderBench);
//  - a grown shop (a save of 30 minutes of autoplay) in a 412x915 phone
//    viewport with the processor throttled 4x.
//
//   node bench/web/run.mjs --site build/web/site --native build/release/src/app/shopfloor
//        [--runs 5] [--seconds 600]
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { onPath, openBrowser, openGame, phone, serve } from "../../tests/web/browser.mjs";

const options = { site: null, native: null, runs: "5", seconds: "600", chromium: "chromium" };
for (let i = 2; i < process.argv.length; i += 2)
  options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
const runs = Number(options.runs);
const chromium = onPath(options.chromium);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const profile = () => mkdtempSync(path.join(tmpdir(), "shopfloor-bench-"));
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

function download() {
  console.log("== download (each file, raw and gzip -9)");
  let raw = 0;
  let packed = 0;
  for (const name of readdirSync(options.site).sort()) {
    const bytes = readFileSync(path.join(options.site, name));
    const gz = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    console.log(`  ${name.padEnd(22)} ${kb(bytes.length).padStart(10)} ${kb(gz).padStart(10)}`);
  }
  console.log(`  ${"all".padEnd(22)} ${kb(raw).padStart(10)} ${kb(packed).padStart(10)}` +
    ` (${(packed / 1024 / 1024).toFixed(2)} MB gzip)`);
}

async function firstFrames(server) {
  const fresh = [];
  const reload = [];
  for (let run = 0; run < runs; ++run) {
    const folder = profile();
    const browser = await openBrowser(chromium, folder);
    const page = await openGame(browser, server.address);
    fresh.push(await page.evaluate(() => window.shopfloorFirstFrame));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await sleep(500);
    await page.reload();
    await page.waitForFunction(() => window.shopfloorFirstFrame !== undefined, { timeout: 60000 });
    reload.push(await page.evaluate(() => window.shopfloorFirstFrame));
    await browser.close();
    rmSync(folder, { recursive: true, force: true });
  }
  console.log("== first frame (ms after the navigation began, median of " + runs + ")");
  console.log(`  fresh profile ${median(fresh).toFixed(0)}   reload ${median(reload).toFixed(0)}` +
    `   (fresh ${fresh.map((v) => v.toFixed(0)).join(" ")}; reload ${reload.map((v) => v.toFixed(0)).join(" ")})`);
}

function playedSeconds(command, args, cwd) {
  const out = execFileSync(command, args, { cwd, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  return JSON.parse(out.trim().split("\n").pop()).wallSeconds;
}

// The wall seconds of one headless autoplay of `seconds`, natively and in wasm under node.
function played(seconds) {
  const game = ["--headless", "--autoplay", "--report", "--seconds", String(seconds)];
  const folder = profile();
  const native = playedSeconds(options.native, [...game, "--save", `${folder}/prefs.sqlite3`]);
  rmSync(folder, { recursive: true, force: true });
  const wasm = playedSeconds("node", ["--no-experimental-fetch", "shopfloor.js", ...game,
    "--layout", "/assets/shop.json", "--save", "/save/prefs.sqlite3"], options.site);
  return { native, wasm };
}

// The run of twice as long gives what the second half costs: the first one
// also carries the wasm's warm-up, its hot functions run by the baseline
// compiler until their optimised code is ready (which a busy machine delays).
function simulation() {
  const seconds = Number(options.seconds);
  const once = [];
  const twice = [];
  for (let run = 0; run < runs; ++run) {
    once.push(played(seconds));
    twice.push(played(2 * seconds));
  }
  const line = (native, wasm) => `native ${native.toFixed(3)}   wasm (node) ${wasm.toFixed(3)}` +
    `   ratio ${(wasm / native).toFixed(2)}`;
  const of = (list, side) => median(list.map((times) => times[side]));
  console.log(`== simulation: ${seconds} s of headless autoplay, wall seconds, median of ${runs} alternating`);
  console.log(`  ${line(of(once, "native"), of(once, "wasm"))}`);
  const second = (side) => median(twice.map((times, run) => times[side] - once[run][side]));
  console.log(`  the next ${seconds} s (a run of ${2 * seconds} s less one of ${seconds} s): ` +
    line(second("native"), second("wasm")));
}

// The medians of in-page frames of 1/60 s, each waited for until drawn.
async function frameCost(page, frames) {
  await page.evaluate(() => Module._shopfloor_bench_frames(30));
  return page.evaluate((count) => Module._shopfloor_bench_frames(count), frames);
}

async function screenFrames(server) {
  console.log("== one frame (ms, median of 120, drawn and waited for; CSS px at dpr 1)");
  for (const [width, height] of [[320, 180], [1280, 720]]) {
    const folder = profile();
    const browser = await openBrowser(chromium, folder, [],
      { width, height, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const page = await openGame(browser, server.address);
    const empty = await frameCost(page, 120);
    await page.evaluate(() => Module._shopfloor_bench_crowd(200));
    const crowd = await frameCost(page, 120);
    await browser.close();
    rmSync(folder, { recursive: true, force: true });
    console.log(`  ${width}x${height}: the shop ${empty.toFixed(2)}   with 200 customers ${crowd.toFixed(2)}`);
  }
}

// The native program's start to its first frame, offscreen (the same log line the page waits for).
function nativeFirstFrames() {
  const times = [];
  for (let run = 0; run < runs; ++run) {
    const folder = profile();
    const start = process.hrtime.bigint();
    const out = execFileSync(options.native, ["--frames", "1", "--window", "412x915",
      "--save", `${folder}/prefs.sqlite3`], { encoding: "utf8", stdio: ["ignore", "ignore", "pipe"],
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen" } });
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    rmSync(folder, { recursive: true, force: true });
  }
  console.log(`  native, offscreen, process start to exit after its first frame: ${median(times).toFixed(0)}`);
}

// The browser's own frame interval over a few seconds of play.
async function frameIntervals(page, seconds) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const times = [];
    const step = (now) => {
      times.push(now);
      if (now - times[0] < ms)
        requestAnimationFrame(step);
      else
        resolve(times.slice(1).map((t, i) => t - times[i]));
    };
    requestAnimationFrame(step);
  }), seconds * 1000);
}

async function grownShopOnPhone(server) {
  const save = profile();
  execFileSync(options.native, ["--headless", "--autoplay", "--seconds", "1800",
    "--save", `${save}/prefs.sqlite3`], { stdio: "ignore" });
  const grown = readFileSync(`${save}/prefs.sqlite3`);
  rmSync(save, { recursive: true, force: true });

  const folder = profile();
  let browser = await openBrowser(chromium, folder);
  const first = await openGame(browser, server.address);
  await first.evaluate((bytes) => new Promise((resolve, reject) => {
    Module.FS.writeFile("/save/prefs.sqlite3", new Uint8Array(bytes));
    for (const companion of ["-wal", "-shm", ".bak"]) {
      try { Module.FS.unlink("/save/prefs.sqlite3" + companion); } catch (missing) { /* none */ }
    }
    Module.FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
  }), [...grown]);
  browser.process().kill("SIGKILL");
  await sleep(500);
  browser = await openBrowser(chromium, folder);
  const page = await openGame(browser, server.address, "?autoplay");
  const size = await page.evaluate(() => [canvas.width, canvas.height]);
  const cdp = await page.createCDPSession();
  await sleep(2000);
  const plain = median(await frameIntervals(page, 5));
  const plainCost = await frameCost(page, 60);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  const throttled = median(await frameIntervals(page, 5));
  const throttledCost = await frameCost(page, 60);
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
  console.log(`== grown shop (30 min save, autoplay) at 412x915 CSS px, dpr ${phone.deviceScaleFactor}, ` +
    `drawn at ${size[0]}x${size[1]} (ms, medians)`);
  console.log(`  frame interval ${plain.toFixed(2)}, frame cost ${plainCost.toFixed(2)}; ` +
    `CPU throttled 4x: interval ${throttled.toFixed(2)}, cost ${throttledCost.toFixed(2)}`);
}

download();
const server = await serve(options.site);
try {
  await firstFrames(server);
  nativeFirstFrames();
  simulation();
  await screenFrames(server);
  await grownShopOnPhone(server);
} finally {
  server.stop();
}
console.log(`(machine load: ${readFileSync("/proc/loadavg", "utf8").trim()})`);
