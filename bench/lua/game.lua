-- A game's frame loop: a few hundred objects in a list move, count down, fire
-- at each other and take damage and build a status text; each frame posts the
-- next to the event queue.
package.path = (arg[0]:match("(.*/)") or "./") .. "?.lua;" .. package.path
local events = require("eventQueue")

local Unit = {}
Unit.__index = Unit
function Unit:update(dt)
   self.x = self.x + self.vx
   self.y = self.y + self.vy
   if self.x < 0 or self.x > 1000 then self.vx = -self.vx end
   if self.y < 0 or self.y > 1000 then self.vy = -self.vy end
   self.cooldown = self.cooldown - dt
   if self.cooldown <= 0 then
      self.cooldown = self.cooldown + 500
      self:fire(self.target)
   end
   self.status = self.name .. " hp " .. self.health .. " at " .. self.x .. "," .. self.y
end
function Unit:fire(target)
   self.shots = self.shots + 1
   target:takeDamage(self.damage, self)
end
function Unit:takeDamage(amount, source)
   self.health = self.health - amount
   if self.health <= 0 then
      self.health = 100
      self.deaths = self.deaths + 1
      source.kills = source.kills + 1
   end
end

local units = {}
local function makeUnits(count)
   for i = 0, count - 1 do
      units[#units + 1] = setmetatable({
         name = "unit" .. i, x = i * 37 % 1000, y = i * 91 % 1000, vx = i % 7 - 3, vy = i % 5 - 2,
         cooldown = i % 500, health = 100, damage = 5 + i % 20, shots = 0, deaths = 0, kills = 0,
      }, Unit)
   end
   for i = 0, count - 1 do
      units[i + 1].target = units[(i * 7 + 1) % count + 1]
   end
end
local function finish()
   local sum, text = 0, 0
   for _, unit in ipairs(units) do
      sum = sum + unit.x + unit.y + unit.health + unit.shots * 3 + unit.deaths * 5 + unit.kills * 7
      text = text + #unit.status
   end
   print("game " .. sum .. " " .. text)
end
local function frame(n)
   local dt = 32
   for i = 1, #units do
      units[i]:update(dt)
   end
   if n > 1 then events.post(0, frame, n - 1) else finish() end
end
makeUnits(300)
frame(1000)
events.run()
