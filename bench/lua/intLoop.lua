local function intLoop(count)
   local sum = 0
   for i = 0, count - 1 do
      sum = (sum + i * 7) % 1000003
   end
   return sum
end
print("intLoop " .. intLoop(4000000))
