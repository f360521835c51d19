-- Each event posts the next one to the event queue.
package.path = (arg[0]:match("(.*/)") or "./") .. "?.lua;" .. package.path
local events = require("eventQueue")
local ticks = 0
local function tick(n)
   ticks = ticks + 1
   if n > 0 then events.post(0, tick, n - 1) else print("schedule " .. ticks) end
end
tick(500000)
events.run()
