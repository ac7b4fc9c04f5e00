// Plays the page's movie in the player and hands the movie's FSCommands to the reader as
// notifications of its topic. The movie sends its link text as the FSCommand's arguments
// (or as the command when it gives none). The page's own words never run as script: the
// start text only chooses between playing and stopping.
(function () {
  "use strict";
  var kObserve = "http://www.vastoria.example/observe?topic=JQTOPIC&";
  var player = null;
  var api = null;
  var movieUrl = "";
  var scale = 100;
  var background = null;
  var variables = "";
  var movieWidth = 0;
  var movieHeight = 0;

  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = {
    polyfills: false,
    autoplay: "on",
    unmuteOverlay: "hidden",
    splashScreen: false,
    contextMenu: "off",
    openUrlMode: "deny",
    warnOnUnsupportedContent: false,
    showSwfDownload: false,
    // A movie's FSCommands reach the page only with script access; the movies are the
    // reader's own, served from its folders, and the page opens no address itself.
    allowScriptAccess: true,
    // A hidden page's movie is paused: the player's background ticker is a worker loaded
    // from a blob address, which pages of the reader's scheme may not load, and a player
    // waiting for its ticks never draws again.
    backgroundExecutionMode: "none",
    logLevel: "error"
  };

  // The reader's texts are Windows-1252: each character below 256 is one escaped byte.
  function escapeBytes(text) {
    var out = "";
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i);
      if (c >= 256)
        continue;
      if ((c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122))
        out += text.charAt(i);
      else
        out += "%" + (c < 16 ? "0" : "") + c.toString(16).toUpperCase();
    }
    return out;
  }

  function notify(command, args) {
    var link = args !== undefined && args !== null && String(args) !== "" ? String(args) : String(command);
    if (link === "")
      return;
    window.location.href = kObserve + escapeBytes(link);
  }

  function number(text) {
    return /^-?[0-9]+$/.test(text || "") ? parseInt(text, 10) : 0;
  }

  function start() {
    var holder = document.getElementById("movie");
    var embed = holder ? holder.getElementsByTagName("embed")[0] : null;
    if (!embed || !window.RufflePlayer.newest)
      return;
    // The player reads only "#RRGGBB": the style would hand it back as "rgb(...)".
    var colour = document.body.getAttribute("data-bgcolor") || "";
    background = /^#[0-9A-Fa-f]{6}$/.test(colour) ? colour : null;
    document.body.style.background = colour;
    holder.style.textAlign = holder.getAttribute("data-align") || "";
    movieUrl = embed.getAttribute("src") || "";
    movieWidth = number(embed.getAttribute("data-swfwidth"));
    movieHeight = number(embed.getAttribute("data-swfheight"));
    player = window.RufflePlayer.newest().createPlayer();
    player.style.width = embed.getAttribute("width");
    player.style.height = embed.getAttribute("height");
    fit();
    window.addEventListener("resize", fit);
    player.onFSCommand = notify;
    embed.parentNode.replaceChild(player, embed);
    api = player.ruffle();
    var startsStopped = /^stop\(\);?$/.test(holder.getAttribute("data-stop") || "");
    var given = embed.getAttribute("data-variables") || "";
    variables = given.charAt(0) === "?" ? given.substring(1) : given;
    // A page given no frame (-1, or no number) starts where the movie does.
    var frame = holder.getAttribute("data-frame") || "";
    load(startsStopped, /^[0-9]+$/.test(frame) ? parseInt(frame, 10) : -1);
  }

  // The player offers no seek: the movie is read again with the frame in its variables,
  // and its first frame's actions go there.
  // A movie written at a size keeps its proportions and fills the page: the page was
  // written before its pane took its place, and the pane may change size later.
  function fit() {
    if (!player || movieWidth <= 0 || movieHeight <= 0)
      return;
    var width = document.documentElement.clientWidth || window.innerWidth;
    var height = document.documentElement.clientHeight || window.innerHeight;
    var ratio = width > 0 && height > 0 ? Math.min(width / movieWidth, height / movieHeight) : 1;
    player.style.width = Math.floor(movieWidth * ratio) + "px";
    player.style.height = Math.floor(movieHeight * ratio) + "px";
  }

  function load(stopped, frame) {
    var parameters = variables;
    if (frame >= 0)
      parameters += (parameters ? "&" : "") + "gotoframe=" + frame;
    var loading = api.load({ url: movieUrl, parameters: parameters, backgroundColor: background });
    if (stopped && loading && loading.then)
      loading.then(stillOnceDrawn);
  }

  // A movie that starts stopped rests on its first frame: the player draws it at the tick
  // after the movie is read, so the movie is stilled only then.
  function stillOnceDrawn() {
    if (!api.metadata) {
      window.requestAnimationFrame(stillOnceDrawn);
      return;
    }
    window.requestAnimationFrame(function () {
      window.requestAnimationFrame(function () { api.suspend(); });
    });
  }

  // What the panes ask of the movie through script addresses.
  window.play = function () { if (api) api.resume(); };
  // The player's interface stills a movie with suspend (it has no pause).
  window.stopPlay = function () { if (api) api.suspend(); };
  window.stopAndRewind = function () { if (api) load(true, -1); };
  window.zoom = function (percent) {
    scale = percent > 0 ? percent : 100;
    if (player)
      player.style.transform = "scale(" + scale / 100 + ")";
  };
  // The movie's own actions stop it on the frame: stilling the player as well would cover
  // the frame with the player's start button.
  window.gotoframe = function (frame) {
    if (api && typeof frame === "number" && frame >= 0)
      load(false, Math.floor(frame));
  };

  document.addEventListener("DOMContentLoaded", start);
})();
