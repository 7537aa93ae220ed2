// The movie inside the demonstration player. The window asks
// pingfenState() every few hundred milliseconds and calls the commands;
// nothing here talks to the network (the window blocks it as well).
"use strict";

// Recordings in video formats count frames at this rate.
const VIDEO_FRAME_RATE = 25;

const pingfen = {
  kind: "",
  ready: false,
  error: "",
  numFrames: 0,
  frameRate: 0,
  element: null,
  movieUrl: "",  // empty while the player waits for its movie
  warm: false,
};

function pingfenFail(text) {
  if (!pingfen.error) pingfen.error = String(text);
}

// Without WebGL (a machine without graphics acceleration, a virtual
// display) Ruffle would try its GPU renderers first and lose a second.
function pingfenHasWebGl() {
  try {
    const canvas = document.createElement("canvas");
    return !!(canvas.getContext("webgl2") || canvas.getContext("webgl"));
  } catch (e) {
    return false;
  }
}

// A movie of one empty frame, 1 x 1 pixel: a waiting player loads it so
// that Ruffle's WebAssembly is fetched and compiled before the real movie
// is handed over.
const WARM_UP_MOVIE = new Uint8Array([70, 87, 83, 8, 20, 0, 0, 0, 48, 10, 0, 160, 0, 12, 1, 0, 64, 0, 0, 0]);

let pingfenRufflePlayer = null;  // promise of the one Ruffle player element

// A waiting player costs nothing while it waits: once the warm-up movie is
// in, Ruffle is suspended (no frames, nothing to paint) and every audio
// context it made is suspended too (no audio output stream), until a real
// movie is handed over. Demonstrations take no gamepad input: the page sees
// none, so the engine never starts polling for them.
const pingfenAudioContexts = [];
if (window.AudioContext) {
  const NativeAudioContext = window.AudioContext;
  window.AudioContext = class extends NativeAudioContext {
    constructor(...args) {
      super(...args);
      pingfenAudioContexts.push(this);
    }
  };
}
Object.defineProperty(navigator, "getGamepads", { value: () => [], configurable: true });

function pingfenRest(player) {
  player.ruffle().suspend();
  for (const context of pingfenAudioContexts) context.suspend().catch(() => {});
}

function pingfenWake() {
  for (const context of pingfenAudioContexts) context.resume().catch(() => {});
}

function pingfenOnMetadata(player) {
  if (!pingfen.movieUrl) {
    pingfen.warm = true;  // the warm-up movie
    pingfenRest(player);
    return;
  }
  const metadata = player.ruffle().metadata;
  pingfen.numFrames = metadata.numFrames;
  pingfen.frameRate = metadata.frameRate;
  pingfen.ready = true;
}

// Loads ruffle.js once and makes its player element once.
function pingfenRuffle(ruffleUrl) {
  if (pingfenRufflePlayer) return pingfenRufflePlayer;
  pingfenRufflePlayer = new Promise((resolve, reject) => {
    window.RufflePlayer = window.RufflePlayer || {};
    window.RufflePlayer.config = {
      publicPath: ruffleUrl,
      polyfills: false,
      autoplay: "on",
      unmuteOverlay: "hidden",
      splashScreen: false,
      contextMenu: "off",
      showSwfDownload: false,
      warnOnUnsupportedContent: false,
      letterbox: "on",
      allowNetworking: "none",
      openUrlMode: "deny",
      allowScriptAccess: false,
      logLevel: "error",
    };
    if (!pingfenHasWebGl()) window.RufflePlayer.config.preferredRenderer = "canvas";
    const script = document.createElement("script");
    script.src = ruffleUrl + "ruffle.js";
    script.onerror = () => reject("ruffle.js");
    script.onload = () => {
      try {
        const player = window.RufflePlayer.newest().createPlayer();
        document.getElementById("stage").appendChild(player);
        player.addEventListener("loadedmetadata", () => pingfenOnMetadata(player));
        resolve(player);
      } catch (e) {
        reject(e);
      }
    };
    document.head.appendChild(script);
  });
  return pingfenRufflePlayer;
}

// A waiting player: Ruffle ready, nothing to show.
function pingfenWarmUp(ruffleUrl) {
  pingfenRuffle(ruffleUrl)
    .then((player) => {
      if (!pingfen.movieUrl) return player.ruffle().load({ data: WARM_UP_MOVIE, swfFileName: "warm-up.swf" });
    })
    .catch((e) => console.log("warm-up: " + e));
}

function pingfenLoadFlash(movieUrl, ruffleUrl) {
  pingfen.movieUrl = movieUrl;
  pingfenRuffle(ruffleUrl)
    .then((player) => {
      pingfen.element = player;
      pingfenWake();
      const resting = pingfen.warm;
      return player.ruffle().load({ url: movieUrl }).then(() => {
        if (resting) player.ruffle().resume();  // plays as a fresh player would
      });
    })
    .catch(pingfenFail);
}

function pingfenLoadVideo(movieUrl) {
  const video = document.createElement("video");
  video.preload = "auto";
  video.autoplay = true;
  video.addEventListener("loadedmetadata", () => {
    pingfen.frameRate = VIDEO_FRAME_RATE;
    pingfen.numFrames = Math.max(1, Math.ceil(video.duration * VIDEO_FRAME_RATE));
    pingfen.ready = Number.isFinite(video.duration);
    if (!pingfen.ready) pingfenFail("duration");
  });
  video.addEventListener("error", () => pingfenFail(video.error ? video.error.message || video.error.code : "video"));
  video.src = movieUrl;
  document.getElementById("stage").replaceChildren(video);
  pingfen.element = video;
}

function pingfenLoad(movieUrl, kind, ruffleUrl) {
  if (pingfen.kind) return;  // one movie per page
  pingfen.kind = kind;
  if (kind === "video") pingfenLoadVideo(movieUrl);
  else pingfenLoadFlash(movieUrl, ruffleUrl);
}

function pingfenIsPlaying() {
  const e = pingfen.element;
  if (!e || !pingfen.ready) return false;
  if (pingfen.kind === "video") return !e.paused && !e.ended;
  return e.ruffle().isPlaying;
}

function pingfenState() {
  const e = pingfen.element;
  return JSON.stringify({
    ready: pingfen.ready,
    error: pingfen.error,
    numFrames: pingfen.numFrames,
    frameRate: pingfen.frameRate,
    playing: pingfenIsPlaying(),
    time: pingfen.kind === "video" && e ? e.currentTime : -1,
  });
}

function pingfenPlay() {
  const e = pingfen.element;
  if (!e) return;
  if (pingfen.kind === "video") e.play().catch(pingfenFail);
  else e.ruffle().resume();
}

function pingfenPause() {
  const e = pingfen.element;
  if (!e) return;
  if (pingfen.kind === "video") e.pause();
  else e.ruffle().suspend();
}

function pingfenSeek(seconds) {
  if (pingfen.kind === "video" && pingfen.element) pingfen.element.currentTime = seconds;
}

window.addEventListener("DOMContentLoaded", () => {
  const query = new URLSearchParams(window.location.search);
  if (query.get("movie")) pingfenLoad(query.get("movie"), query.get("kind"), query.get("ruffle"));
  else pingfenWarmUp(query.get("ruffle"));
});
