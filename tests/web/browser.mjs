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

// The site served by the game's own server on a free loopback port.
export async function serve(site) {
  const server = spawn("python3", [path.join(here, "../../scripts/web-serve"), "--port", "0", site],
    { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.on("data", (data) => {
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(data));
      if (found)
        resolve(found[0]);
    });
    server.on("exit", () => reject(new Error("check: the server stopped")));
  });
  process.on("exit", () => server.kill("SIGKILL"));
  return { address, stop: () => server.kill("SIGKILL") };
}

// Chromium with a profile of its own; the flags keep it off the network
// and give it SwiftShader's WebGL2. The sandbox stays on but for root.
export async function openBrowser(chromium, profile, extra = [], viewport = phone) {
  const args = [
    "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-quic", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--autoplay-policy=user-gesture-required", ...extra,
  ];
  if (process.getuid?.() === 0)
    args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args, defaultViewport: viewport,
  });
}

// A page of the game; every console error and page error is kept.
export async function openGame(browser, address, query = "") {
  const page = await browser.newPage();
  page.errors = [];
  page.on("console", (message) => {
    if (message.type() === "error")
      page.errors.push(message.text());
  });
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.goto(address + query);
  await page.waitForFunction(() => window.shopfloorFirstFrame !== undefined, { timeout: 60000 });
  return page;
}

export async function report(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._shopfloor_report())));
}

