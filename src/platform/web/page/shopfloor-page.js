// The page around the game: it keeps the save folder in IndexedDB, lets one
// tab play at a time, starts the sound at the player's first touch, installs
// the service worker, and says in one line what the player must know
// (loading, another tab, no WebGL2).
"use strict";

var Module = (function () {
  const line = document.getElementById("line");
  const canvas = document.getElementById("canvas");
  const saveFolder = "/save";
  const say = (text) => {
    line.textContent = text;
    line.hidden = !text;
  };

  // One copy of the save folder to IndexedDB at a time; asks made during a
  // copy make one more after it, so the last commit always gets out.
  let copying = false;
  let copyAgain = false;
  function copySave() {
    if (!Module.FS || !Module.saveMounted)
      return;
    if (copying) {
      copyAgain = true;
      return;
    }
    copying = true;
    Module.FS.syncfs(false, (error) => {
      copying = false;
      if (error)
        console.warn("Shopfloor: the save could not be copied to the browser's storage:", error);
      if (copyAgain) {
        copyAgain = false;
        copySave();
      }
    });
  }

  // The save folder in IndexedDB is read into memory before the game opens it.
  function loadSave(done) {
    const FS = Module.FS;
    FS.mkdir(saveFolder);
    FS.mount(Module.IDBFS, {}, saveFolder);
    FS.syncfs(true, (error) => {
      if (error)
        console.warn("Shopfloor: the saved game could not be read from the browser's storage:", error);
      Module.saveMounted = true;
      done();
    });
  }

  // The browser's lock stands for the desktop's lock file: a second tab
  // would write the same save, and the last writer would win.
  function holdTheSave(start) {
    if (!navigator.locks) {
      start();
      return;
    }
    navigator.locks.request("shopfloor-save", { ifAvailable: true }, (lock) => {
      if (!lock) {
        say("Shopfloor is already open in another tab: play there, or close it and reload this one.");
        return undefined;
      }
      start();
      // Held for the page's life.
      return new Promise(() => {});
    });
  }

  // The game's log: errors stay errors in the console, the rest is information.
  function log(text) {
    if (text.startsWith("[error]") || text.startsWith("[critical]"))
      console.error(text);
    else if (text.startsWith("[warning]"))
      console.warn(text);
    else
      console.log(text);
    if (text.includes("PLATFORM: first frame shown")) {
      say("");
      window.shopfloorFirstFrame = performance.now();
    }
  }

  // The address may ask for a seeded, self-playing shop (benchmarks, checks).
  const args = ["--save", saveFolder + "/prefs.sqlite3"];
  const asked = new URLSearchParams(location.search);
  if (asked.has("autoplay"))
    args.push("--autoplay");
  if (asked.has("seed"))
    args.push("--seed", asked.get("seed"));

  // The back gesture (or button) closes the game's top panel, as the Escape
  // key does: the page keeps one step of history of its own to catch it.
  function keepBackStep() {
    history.pushState({ shopfloor: "back" }, "");
  }
  window.addEventListener("popstate", () => {
    for (const type of ["keydown", "keyup"]) {
      window.dispatchEvent(new KeyboardEvent(type,
        { key: "Escape", code: "Escape", keyCode: 27, which: 27, bubbles: true }));
    }
    keepBackStep();
  });
  keepBackStep();

  // The browser lets sound start only from a gesture that counts as the
  // player's: a touch's end, a click, a key. SDL's own unlock tries once at
  // a touch's start, which does not count, and a phone gives it no mouse
  // press or key, so a phone stayed silent. Each such gesture resumes the
  // game's sound while the browser holds it back.
  function resumeSound() {
    const sound = Module.SDL2 && Module.SDL2.audioContext;
    if (sound && sound.state !== "running" && sound.state !== "closed")
      sound.resume().catch(() => {});
  }
  for (const gesture of ["touchend", "pointerup", "mousedown", "keydown"])
    window.addEventListener(gesture, resumeSound, true);

  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    say("The screen's drawing was lost: reload the page.");
  });
  document.addEventListener("visibilitychange", () => {
    if (document.hidden)
      copySave();
  });
  if ("serviceWorker" in navigator && window.isSecureContext)
    navigator.serviceWorker.register("service-worker.js");

  return {
    canvas: canvas,
    arguments: args,
    print: log,
    printErr: log,
    preRun: [() => {
      Module.addRunDependency("save");
      holdTheSave(() => loadSave(() => Module.removeRunDependency("save")));
    }],
    onAbort: () => say("Shopfloor stopped: reload the page."),
    copySaveToLastingStorage: copySave,
  };
})();
