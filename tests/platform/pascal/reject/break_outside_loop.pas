var
  N: Integer;
begin
  N := 1;
  if N > 0 then
    Break;
  Print(IntToStr(N));
end.
