// Headless Chromium and the game's site, for the browser check and the
// browser benchmarks: the site served on 127.0.0.1 by the game's own
// server, the machine's own Chromium (puppeteer-core downloads none) with
// a new profile, and the game's pages in it.
import { spawn } from "node:child_process";
import { accessSync, constants } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A phone held upright: 412x915 CSS pixels at a high density, with touch.
export const phone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

// A program named without a folder is looked for on PATH, as a shell would.
export function onPath(program) {
  if (program.includes("/"))
    return program;
  for (const folder of (process.env.PATH || "").split(":")) {
    try {
      accessSync(path.join(folder, program), constants.X_OK);
      return path.join(folder, program);
    } catch (missing) { /* the next folder */ }
  }
  throw new Error(`check: no ${program} on PATH (scripts/install-deps web installs Debian's)`);
}

// A server started from the repository's folder, once it has printed the
// address it serves on (the first http address of its output); all it
// printed is kept in `said`.
export async function startServer(command, args) {
  const server = spawn(command, args,
    { cwd: path.join(here, "../.."), stdio: ["ignore", "pipe", "pipe"] });
  let said = "";
  let complained = "";
  server.stderr.on("data", (data) => (complained += String(data)));
  const address = await new Promise((resolve, reject) => {
    server.stdout.on("data", (data) => {
      said += String(data);
      const found = /http:\/\/[^/\s]+\//.exec(said);
      if (found)
        resolve(found[0]);
    });
    server.on("exit", () =>
      reject(new Error(`check: ${command} stopped: ${complained.trim().split("\n").at(-1)}`)));
  });
  process.on("exit", () => server.kill("SIGKILL"));
  return { address, said: () => said, stop: () => server.kill("SIGKILL") };
}

// The site served by the game's own server on a free loopback port.
export function serve(site) {
  return startServer("python3", ["scripts/web-serve", "--port", "0", path.resolve(site)]);
}

// Chromium with a profile of its own; the flags keep it off the network,
// give it SwiftShader's WebGL2 and a phone's autoplay rule (sound only
// after the player's first gesture; "user-gesture-required", the name this
// had before, means nothing to this Chromium, which then let every page
// sound at once). The sandbox stays on but for root.
export async function openBrowser(chromium, profile, extra = [], viewport = phone) {
  const args = [
    "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-quic", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--autoplay-policy=document-user-activation-required", ...extra,
  ];
  if (process.getuid?.() === 0)
    args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args, defaultViewport: viewport,
  });
}

// A page of the game, once it has drawn its first frame; every console
// error and page error is kept. `prepare` runs before the page loads (to
// plant what its scripts will find). Nothing here counts as the player's
// gesture, so the page has been neither touched nor clicked.
export async function openGame(browser, address, query = "", prepare = async () => {}) {
  const page = await browser.newPage();
  page.errors = [];
  page.on("console", (message) => {
    if (message.type() === "error")
      page.errors.push(message.text());
  });
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await prepare(page);
  await page.goto(address + query);
  await waitInPage(page, "window.shopfloorFirstFrame !== undefined", 60000);
  return page;
}

// The value of a script in the page, read without counting as the
// player's gesture: puppeteer's own evaluate counts as one, and would
// unlock the page's sound and vibration by itself. The script may give a
// promise.
export async function look(page, script) {
  page.quietSession ??= await page.createCDPSession();
  const read = await page.quietSession.send("Runtime.evaluate",
    { expression: script, returnByValue: true, awaitPromise: true });
  if (read.exceptionDetails)
    throw new Error(`check: ${read.exceptionDetails.exception?.description ?? read.exceptionDetails.text}`);
  return read.result.value;
}

// Waits, as `look` reads, until a script in the page gives true.
export async function waitInPage(page, script, timeout) {
  for (const start = Date.now(); !(await look(page, script)); await sleep(100)) {
    if (Date.now() - start > timeout)
      throw new Error(`check: waited ${timeout / 1000} s for ${script}`);
  }
}

export async function report(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._shopfloor_report())));
}

