type
  TCounter = class
    Count: Integer;
  end;

var
  N: Integer;
begin
  N := 1;
  Print(IntToStr(N));
end.
